/*
 * Builds live components from form data text. A class table maps class names and C++ types to
 * entries with property writers, sub-object getters and factories, and it fills itself with the
 * standard classes on the first lookup. ReadFormData hands the text to a Reader, which parses it
 * into a tree, creates and fills the objects from the root down, then resolves references by name,
 * and only then calls EndReading and Loaded. The conversion helpers check the kind of each value
 * and report a mismatch through the reader, which knows the current line and object.
 */
#include "vcl/formdata.h"

#include <map>
#include <memory>
#include <unordered_map>

#include "vcl/form.h"
#include "vcl/formparser.h"
#include "vcl/sysutils.h"
#include "winbase/resources.h"
#include "winbase/text.h"

namespace nuvrel::vcl {

// Wording for error messages, not for writing data back: a Float of 2.5 gives "Zahl 2.500000", as
// std::to_string prints six decimals, and sets, lists and binary data are named without their
// contents.
std::string FormValue::Describe() const {
  switch (kind) {
    case Kind::Integer:
      return "Zahl " + std::to_string(integer);
    case Kind::Float:
      return "Zahl " + std::to_string(real);
    case Kind::String:
      return "String '" + text + "'";
    case Kind::Identifier:
      return "Bezeichner " + text;
    case Kind::Set:
      return "Menge";
    case Kind::List:
      return "Liste";
    case Kind::Binary:
      return "Binärdaten";
  }
  return {};
}

// --- Class table -------------------------------------------------------

const PropertyWriter* ClassInfo::FindProperty(std::string_view name) const {
  // Starts at the class itself and climbs to its parents, so an entry of a derived class hides an
  // inherited one of the same name. The result points into the table; adding properties to that
  // class later may invalidate it.
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const auto& [key, writer] : c->properties_)
      if (EqualNoCase(key, name)) return &writer;
  return nullptr;
}

const SubObjectGetter* ClassInfo::FindSubObject(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const auto& [key, getter] : c->sub_objects_)
      if (EqualNoCase(key, name)) return &getter;
  return nullptr;
}

// Replaces an entry only in this class's own table. An inherited property of the same name stays
// untouched in the parent and is merely hidden for this class and its descendants.
void ClassInfo::AddProperty(const std::string& name, PropertyWriter writer) {
  for (auto& [key, w] : properties_)
    if (EqualNoCase(key, name)) {
      w = std::move(writer);
      return;
    }
  properties_.emplace_back(name, std::move(writer));
}

void ClassInfo::AddSubObject(const std::string& name, SubObjectGetter getter) {
  for (auto& [key, g] : sub_objects_)
    if (EqualNoCase(key, name)) {
      g = std::move(getter);
      return;
    }
  sub_objects_.emplace_back(name, std::move(getter));
}

// A class counts as inheriting from itself; a null argument gives false.
bool ClassInfo::InheritsFrom(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

namespace formdata_detail {
namespace {
// by_name owns the entries; by_type and nearest hold plain pointers to them, so an entry must not
// leave by_name while the others refer to it.
struct Registry {
  std::map<std::string, std::unique_ptr<ClassInfo>> by_name;  // upper-case names
  std::unordered_map<std::type_index, ClassInfo*> by_type;
  std::unordered_map<std::type_index, const ClassInfo*> nearest;  // cache of ClassInfoOf
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> enums;
};

// Built on the first call, so code that registers classes during static initialisation finds it
// ready whatever the order of the source files.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void RegisterStandardClasses();  // classes.cpp

void EnsureStandardClasses() {
  static bool done = false;
  static bool running = false;
  // A lookup made while the standard classes are being registered comes back here; running makes
  // it return at once instead of starting the registration again.
  if (done || running) return;
  running = true;
  RegisterStandardClasses();
  running = false;
  done = true;
}

// Registering a type a second time returns the first entry and ignores the new name and factory.
// Base classes must be registered before their descendants.
ClassInfo* NewClass(std::type_index type, const std::string& name, std::type_index base,
                    std::function<TComponent*(TComponent*)> factory,
                    std::function<bool(const TObject&)> is_instance) {
  Registry& r = TheRegistry();
  auto existing = r.by_type.find(type);
  if (existing != r.by_type.end()) return existing->second;
  const ClassInfo* parent = nullptr;
  // TPersistent and TObject have no entries of their own; a class directly below them gets a null
  // parent, which ends the upward searches.
  if (base != std::type_index(typeid(TPersistent)) && base != std::type_index(typeid(TObject))) {
    auto it = r.by_type.find(base);
    if (it == r.by_type.end())
      throw EComponentError("Basisklasse von " + name + " ist nicht registriert");
    parent = it->second;
  }
  std::string key = AsciiUpper(name);
  if (r.by_name.count(key)) throw EComponentError("Klasse " + name + " ist bereits registriert");
  auto info = std::make_unique<ClassInfo>(name, parent, std::move(factory), std::move(is_instance));
  ClassInfo* raw = info.get();
  r.by_name[key] = std::move(info);
  r.by_type[type] = raw;
  // The new class may be a closer match for a type already looked up, or the first match for one
  // cached as having none, so the cached answers no longer hold.
  r.nearest.clear();
  return raw;
}

const std::string* RegisteredName(std::type_index type) {
  auto& r = TheRegistry();
  auto it = r.by_type.find(type);
  return it == r.by_type.end() ? nullptr : &it->second->Name();
}

const std::vector<std::pair<std::string, int>>* EnumTable(std::type_index type) {
  auto& enums = TheRegistry().enums;
  auto it = enums.find(type);
  return it == enums.end() ? nullptr : &it->second;
}

// Replaces the whole table of the type; names from an earlier call are not merged in.
void AddEnumTable(std::type_index type, std::vector<std::pair<std::string, int>> table) {
  TheRegistry().enums[type] = std::move(table);
}

namespace {
[[noreturn]] void Expected(const char* what, const FormValue& value, FormReader& reader) {
  reader.Error(std::string(what) + " erwartet, nicht " + value.Describe());
}
}  // namespace

// Names match regardless of case. A type without a table and a name missing from its table end in
// the same error.
int EnumValue(std::type_index type, const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::Identifier) Expected("Bezeichner", value, reader);
  if (const auto* table = EnumTable(type))
    for (const auto& [name, v] : *table)
      if (EqualNoCase(name, value.text)) return v;
  reader.Error("Ungültiger Eigenschaftswert " + value.text);
}

std::uint32_t SetBits(std::type_index element, const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::Set) Expected("Menge", value, reader);
  std::uint32_t bits = 0;
  // Each element's value is its bit position: elements with values 0 and 2 give 1 | 4 = 5.
  // Repeated elements change nothing and an empty set gives 0. The shift needs values from 0 to
  // 31.
  for (const FormValue& item : value.items) bits |= std::uint32_t{1} << EnumValue(element, item, reader);
  return bits;
}

std::int64_t Integer(const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::Integer) Expected("Zahl", value, reader);
  return value.integer;
}

// Takes only the two identifiers, in any case; a number such as 1 is refused.
bool Boolean(const FormValue& value, FormReader& reader) {
  if (value.kind == FormValue::Kind::Identifier) {
    if (EqualNoCase(value.text, "True")) return true;
    if (EqualNoCase(value.text, "False")) return false;
  }
  Expected("True oder False", value, reader);
}

std::string String(const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::String) Expected("String", value, reader);
  return value.text;
}

double Float(const FormValue& value, FormReader& reader) {
  if (value.kind == FormValue::Kind::Float) return value.real;
  // A whole number is accepted for a real property, so 12 reads as 12.0.
  if (value.kind == FormValue::Kind::Integer) return static_cast<double>(value.integer);
  Expected("Zahl", value, reader);
}

std::vector<std::string> StringList(const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::List) Expected("Liste", value, reader);
  std::vector<std::string> items;
  for (const FormValue& item : value.items) {
    if (item.kind != FormValue::Kind::String) Expected("String", item, reader);
    items.push_back(item.text);
  }
  return items;
}

std::int32_t Color(const FormValue& value, FormReader& reader) {
  if (value.kind == FormValue::Kind::Integer) {
    // Allows both the signed and the unsigned 32-bit spelling of a colour. 4278190085 (0xFF000005)
    // passes and wraps to -16777211, the same result as writing -16777211 directly.
    if (value.integer < INT32_MIN || value.integer > 0xFFFFFFFFll) reader.Error("Farbwert außerhalb des Bereichs");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.integer));
  }
  // Named colours use the enum table registered under TColor.
  if (value.kind == FormValue::Kind::Identifier) return EnumValue(std::type_index(typeid(TColor)), value, reader);
  Expected("Farbe", value, reader);
}

std::string HandlerName(const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::Identifier) Expected("Methodenname", value, reader);
  return value.text;
}

std::string ComponentName(const FormValue& value, FormReader& reader) {
  if (value.kind != FormValue::Kind::Identifier) Expected("Komponentenname", value, reader);
  // The identifier nil yields an empty name, which callers have to treat as no reference rather
  // than look up.
  if (EqualNoCase(value.text, "nil")) return {};
  return value.text;
}

void WrongHandler(const std::string& name, FormReader& reader) {
  reader.Error("Methode " + name + " hat nicht die Parameter dieses Ereignisses");
}

void WrongComponent(const std::string& name, FormReader& reader) {
  reader.Error("Komponente " + name + " hat nicht die erwartete Klasse");
}

}  // namespace formdata_detail

const ClassInfo* FindClass(std::string_view name) {
  formdata_detail::EnsureStandardClasses();
  auto& r = formdata_detail::TheRegistry();
  auto it = r.by_name.find(AsciiUpper(name));
  return it == r.by_name.end() ? nullptr : it->second.get();
}

// The object's exact class need not be registered, as with a program's own form class. Then the
// deepest registered class it is an instance of is taken. The answer is cached, including null
// when nothing fits.
const ClassInfo* ClassInfoOf(const TObject& object) {
  formdata_detail::EnsureStandardClasses();
  auto& r = formdata_detail::TheRegistry();
  std::type_index type(typeid(object));
  if (auto it = r.by_type.find(type); it != r.by_type.end()) return it->second;
  if (auto it = r.nearest.find(type); it != r.nearest.end()) return it->second;
  const ClassInfo* best = nullptr;
  for (const auto& [name, info] : r.by_name)
    if (info->IsInstance(object) && (!best || info->Depth() > best->Depth())) best = info.get();
  r.nearest[type] = best;
  return best;
}

std::optional<std::string_view> FindFormData(std::string_view class_name) {
  for (const std::string& name : ResourceNames()) {
    auto data = FindResource(name);
    if (!data) continue;
    // Only the first 256 characters are examined for the root class, which avoids parsing each
    // resource in full; the match still returns the whole data. The first matching resource wins.
    std::string cls = formdata_detail::RootClassOf(data->substr(0, 256));
    if (!cls.empty() && EqualNoCase(cls, class_name)) return data;
  }
  return std::nullopt;
}

// --- Reading -----------------------------------------------------------

namespace {

// Hears of a component read here being freed before the reading is done (a
// bar graph frees every control put on it when it builds its segments
// again): the reader then stops with an error naming it instead of touching
// it again.
class FreedWatch : public TComponent {
 public:
  FreedWatch() : TComponent(nullptr) {}
  // Unlinks quietly from the components still there.
  ~FreedWatch() override {
    // Components already freed were taken out of lines_ by Notification, so only living ones are
    // touched here.
    for (const auto& [c, line] : lines_) RemoveFreeNotification(c);
  }
  void Watch(TComponent* c, int line) {
    lines_.push_back({c, line});
    FreeNotification(c);
  }
  bool AnyFreed() const { return freed_; }
  const std::string& FreedName() const { return freed_name_; }
  int FreedLine() const { return freed_line_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    for (auto it = lines_.begin(); it != lines_.end(); ++it)
      if (it->first == component) {
        // Only the first loss is recorded, since freeing one component can take others with it.
        // Its name is copied now because the component is about to be gone.
        if (!freed_) {
          freed_ = true;
          freed_name_ = component->Name();
          freed_line_ = it->second;
        }
        lines_.erase(it);
        return;
      }
  }

 private:
  std::vector<std::pair<TComponent*, int>> lines_;
  bool freed_ = false;
  std::string freed_name_;
  int freed_line_ = 0;
};

// Reads one form. line_ and object_ are the position that Where reports, so each step sets them
// before doing anything that can fail. form_ is null when the root is not a TForm; then no fields
// are bound and no handlers are found.
class Reader : public FormReader {
 public:
  Reader(TComponent* root, std::string_view form_name)
      : root_(root), form_(dynamic_cast<TForm*>(root)), form_name_(form_name) {}

  std::string Where() const override {
    return Format("Formulardaten %s, Zeile %d, Objekt %s: ", form_name_.c_str(), line_,
                  object_.empty() ? "(ohne Namen)" : object_.c_str());
  }
  TForm* Form() const override { return form_; }
  TComponent* Root() const override { return root_; }
  // Keeps the current position with the request, so that a name still unresolved after the whole
  // tree is read is reported at the line that used it.
  void AddFixup(const std::string& name, std::function<void(TComponent*)> apply) override {
    fixups_.push_back({name, std::move(apply), line_, object_});
  }
  const std::any* FindHandler(const std::string& name) const override {
    return form_ ? form_->FindHandler(name) : nullptr;
  }

  void Read(std::string_view text) {
    formdata_detail::ObjectNode root = formdata_detail::ParseFormData(text, form_name_);
    line_ = root.line;
    object_ = root.name;
    root_->BeginLoading();
    // The root goes in first and each child follows when created, so EndReading and Loaded reach a
    // parent before the objects inside it.
    loaded_.push_back(root_);
    NameRoot(root.name);
    const ClassInfo* info = FindClass(root.cls);
    // When the class named in the data is unknown or does not fit the actual root, the closest
    // registered class of the object supplies the properties.
    if (!info || !info->IsInstance(*root_)) info = ClassInfoOf(*root_);
    if (!info) Error("Klasse " + root.cls + " ist nicht registriert");
    ApplyProperties(*root_, info, root);
    for (const auto& child : root.children) ReadChild(child, root_);
    // Runs once all objects exist, so a property may name a component that appears further down in
    // the data.
    for (const auto& fixup : fixups_) {
      line_ = fixup.line;
      object_ = fixup.object;
      TComponent* target = EqualNoCase(fixup.name, root_->Name()) ? root_ : root_->FindComponent(fixup.name);
      if (!target) Error("Komponente " + fixup.name + " wurde nicht gefunden");
      fixup.apply(target);
      CheckNoneFreed();
    }
    // All components finish reading before the first Loaded runs. The check precedes each call
    // because the call before it may have freed the next component in the list.
    for (TComponent* c : loaded_) {
      CheckNoneFreed();
      c->EndReading();
    }
    for (TComponent* c : loaded_) {
      CheckNoneFreed();
      c->Loaded();
    }
    CheckNoneFreed();
  }

 private:
  struct Fixup {
    std::string name;
    std::function<void(TComponent*)> apply;
    int line;
    std::string object;
  };

  void NameRoot(const std::string& name) {
    if (name.empty()) return;
    // A second form of the same class under the same owner gets a suffix.
    std::string unique = name;
    TComponent* owner = root_->Owner();
    // With "Form1" taken by another component the loop tries "Form1_1", then "Form1_2". Finding
    // the root itself is no clash, and without an owner the name is used as it stands.
    for (int n = 1; owner && owner->FindComponent(unique) && owner->FindComponent(unique) != root_; ++n)
      unique = name + "_" + std::to_string(n);
    try {
      root_->SetName(unique);
    } catch (const Exception& e) {
      Error(e.Message());
    }
  }

  void ReadChild(const formdata_detail::ObjectNode& node, TComponent* parent) {
    line_ = node.line;
    object_ = node.name;
    const ClassInfo* info = FindClass(node.cls);
    if (!info) Error("Klasse " + node.cls + " wurde nicht gefunden");
    if (!info->CanCreate()) Error("Klasse " + node.cls + " kann nicht erzeugt werden");
    // The root owns every component however deeply it is nested, which lets fix-ups find them all
    // through the root; the enclosing object becomes only the parent.
    TComponent* c = info->Create(root_);
    c->BeginLoading();
    loaded_.push_back(c);
    watch_.Watch(c, node.line);
    try {
      // The name comes before BindField, which receives just the component and matches it to a
      // field registered by name.
      c->SetName(node.name);
      if (form_) form_->BindField(c);
      c->SetParentComponent(parent);
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      Error(e.Message());
    }
    CheckNoneFreed();
    // An object's own properties are set before its children are created, so the children enter a
    // parent that is already configured.
    ApplyProperties(*c, info, node);
    for (const auto& child : node.children) {
      ReadChild(child, c);
      CheckNoneFreed();
    }
  }

  // Stops the reading once a component read here is gone: nothing read may
  // be touched again (its properties, its children, its fix-ups, Loaded).
  void CheckNoneFreed() {
    if (!watch_.AnyFreed()) return;
    line_ = watch_.FreedLine();
    object_ = watch_.FreedName();
    Error("Objekt wurde beim Lesen freigegeben (von dem Objekt, in dem es liegt)");
  }

  void ApplyProperties(TPersistent& object, const ClassInfo* info, const formdata_detail::ObjectNode& node) {
    for (const auto& [name, value] : node.properties) {
      line_ = value.line;
      object_ = node.name;
      ApplyProperty(object, info, name, value);
      CheckNoneFreed();
    }
  }

  void ApplyProperty(TPersistent& object, const ClassInfo* info, const std::string& name, const FormValue& value) {
    TPersistent* target = &object;
    const ClassInfo* target_info = info;
    std::size_t start = 0;
    // Walks a dotted name one part at a time: for "Font.Name" the dot at 4 gives the sub-object
    // "Font", start becomes 5, and "Name" is left for the writer. A name without dots skips
    // straight to the writer.
    for (;;) {
      std::size_t dot = name.find('.', start);
      if (dot == std::string::npos) break;
      std::string part = name.substr(start, dot - start);
      const SubObjectGetter* getter = target_info->FindSubObject(part);
      if (!getter) Error("Eigenschaft " + name + " existiert nicht");
      target = (*getter)(*target);
      // Looks up the class of the object actually returned, so properties of a more derived
      // sub-object are found; a null sub-object is reported as an unknown property.
      target_info = target ? ClassInfoOf(*target) : nullptr;
      if (!target_info) Error("Eigenschaft " + name + " existiert nicht");
      start = dot + 1;
    }
    const PropertyWriter* writer = target_info->FindProperty(name.substr(start));
    if (!writer) Error("Eigenschaft " + name + " existiert nicht");
    try {
      (*writer)(*target, value, *this);
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      Error("Eigenschaft " + name + ": " + e.Message());
    }
  }

  TComponent* root_;
  TForm* form_;
  std::string form_name_;
  int line_ = 0;
  std::string object_;
  std::vector<Fixup> fixups_;
  std::vector<TComponent*> loaded_;
  FreedWatch watch_;
};

}  // namespace

// Uses a fresh Reader for each call. Errors leave as exceptions, and components created up to then
// remain with the root as their owner.
void ReadFormData(std::string_view text, TComponent* root, std::string_view form_name) {
  Reader reader(root, form_name);
  reader.Read(text);
}

}  // namespace nuvrel::vcl
