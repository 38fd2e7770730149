// Form data: the text design of every window and the class registry the
// reader creates objects from.
//
//   object frmDemo: TfrmDemo
//     Caption = 'Demo'
//     Font.Height = -11
//     object chkPeakMeter: TCheckBox
//       Caption = ' P&eak Meter'
//       OnClick = chkPeakMeterClick
//     end
//   end
//
// Values: integers (also negative and $hex), floats, strings ('quoted', ''
// for a quote, #nnn for a code point, joined with +), identifiers (alClient,
// clBtnFace, True), sets ([fsBold, fsItalic]), string lists (( 'a' 'b' )) and
// binary data ({ 0A1B }). Dotted names reach sub-objects (Font.Height,
// HorzScrollBar.Increment). Event properties name a handler registered by the
// form class; component references (ActivePage, LinkCheck, PopupMenu) name an
// object of the same form and are resolved once the whole form has been read.
//
// The reader creates each object through its registered class (owner: the
// form; SetParentComponent with the enclosing object), applies its properties
// in the order written while everything is loading (no events fire), and then
// calls Loaded on every component in the order read. Anything unknown or
// malformed raises EReadError naming the form, the object and the line.
//
// Custom components register themselves with their published properties; a
// class inherits the table of its base:
//
//   RegisterClass<TExtCheckBox, TCheckBox>("TExtCheckBox")
//       .Property("CaptionEnglish", &TExtCheckBox::SetCaptionEnglish)
//       .Property("CaptionGerman", &TExtCheckBox::SetCaptionGerman);
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "vcl/component.h"
#include "vcl/exceptions.h"
#include "vcl/strings.h"

namespace nuvrel::vcl {

class TForm;

struct FormValue {
  enum class Kind { Integer, Float, String, Identifier, Set, List, Binary };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;               // string, identifier, binary bytes
  std::vector<FormValue> items;   // set members (identifiers), list entries
  int line = 0;

  // A short description for error messages ("Bezeichner alFoo", "Zahl 12", ...).
  std::string Describe() const;
};

class FormReader {
 public:
  virtual ~FormReader() = default;
  // Raises EReadError "Formulardaten <form>, Zeile <n>, Objekt <name>: <message>".
  [[noreturn]] void Error(const std::string& message) const { throw EReadError(Where() + message); }
  // The "Formulardaten <form>, Zeile <n>, Objekt <name>: " part of messages.
  virtual std::string Where() const = 0;
  // The root form (nullptr when the root is not a form).
  virtual TForm* Form() const = 0;
  virtual TComponent* Root() const = 0;
  // Resolves `name` (an object of this form data, or the root) after reading.
  virtual void AddFixup(const std::string& name, std::function<void(TComponent*)> apply) = 0;
  // The handler bound to `name`, or nullptr.
  virtual const std::any* FindHandler(const std::string& name) const = 0;
};

using PropertyWriter = std::function<void(TPersistent& target, const FormValue& value, FormReader& reader)>;
using SubObjectGetter = std::function<TPersistent*(TPersistent& target)>;

class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* parent, std::function<TComponent*(TComponent*)> factory,
            std::function<bool(const TObject&)> is_instance)
      : name_(std::move(name)), parent_(parent), factory_(std::move(factory)), is_instance_(std::move(is_instance)) {}
  const std::string& Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  bool CanCreate() const { return static_cast<bool>(factory_); }
  TComponent* Create(TComponent* owner) const { return factory_(owner); }
  // Own table first, then the base classes'; case-insensitive.
  const PropertyWriter* FindProperty(std::string_view name) const;
  const SubObjectGetter* FindSubObject(std::string_view name) const;
  void AddProperty(const std::string& name, PropertyWriter writer);
  void AddSubObject(const std::string& name, SubObjectGetter getter);
  bool InheritsFrom(const ClassInfo* other) const;
  bool IsInstance(const TObject& object) const { return is_instance_ && is_instance_(object); }
  int Depth() const { return parent_ ? parent_->Depth() + 1 : 0; }

 private:
  std::string name_;
  const ClassInfo* parent_;
  std::function<TComponent*(TComponent*)> factory_;
  std::function<bool(const TObject&)> is_instance_;
  std::vector<std::pair<std::string, PropertyWriter>> properties_;
  std::vector<std::pair<std::string, SubObjectGetter>> sub_objects_;
};

// --- Value conversion ------------------------------------------------------

namespace formdata_detail {
// Identifier tables of enumerations, registered with RegisterEnum.
const std::vector<std::pair<std::string, int>>* EnumTable(std::type_index type);
void AddEnumTable(std::type_index type, std::vector<std::pair<std::string, int>> table);
int EnumValue(std::type_index type, const FormValue& value, FormReader& reader);
std::uint32_t SetBits(std::type_index element, const FormValue& value, FormReader& reader);
std::int64_t Integer(const FormValue& value, FormReader& reader);
bool Boolean(const FormValue& value, FormReader& reader);
std::string String(const FormValue& value, FormReader& reader);
double Float(const FormValue& value, FormReader& reader);
std::vector<std::string> StringList(const FormValue& value, FormReader& reader);
std::int32_t Color(const FormValue& value, FormReader& reader);
std::string HandlerName(const FormValue& value, FormReader& reader);
std::string ComponentName(const FormValue& value, FormReader& reader);
[[noreturn]] void WrongHandler(const std::string& name, FormReader& reader);
[[noreturn]] void WrongComponent(const std::string& name, FormReader& reader);
ClassInfo* NewClass(std::type_index type, const std::string& name, std::type_index base,
                    std::function<TComponent*(TComponent*)> factory,
                    std::function<bool(const TObject&)> is_instance);
void EnsureStandardClasses();
// The name a class registered under, or nullptr.
const std::string* RegisteredName(std::type_index type);

template <typename T>
struct IsSet : std::false_type {};
template <typename E>
struct IsSet<TSet<E>> : std::true_type {
  using Element = E;
};
template <typename T>
struct IsFunction : std::false_type {};
template <typename F>
struct IsFunction<std::function<F>> : std::true_type {};

// Converts a form value to the parameter type of a setter.
template <typename V>
V Convert(const FormValue& value, FormReader& reader) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<D, bool>) {
    return Boolean(value, reader);
  } else if constexpr (std::is_same_v<D, TColor>) {
    return static_cast<TColor>(Color(value, reader));
  } else if constexpr (std::is_enum_v<D>) {
    return static_cast<D>(EnumValue(std::type_index(typeid(D)), value, reader));
  } else if constexpr (std::is_integral_v<D>) {
    return static_cast<D>(Integer(value, reader));
  } else if constexpr (std::is_floating_point_v<D>) {
    return static_cast<D>(Float(value, reader));
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return String(value, reader);
  } else if constexpr (std::is_same_v<D, std::vector<std::string>>) {
    return StringList(value, reader);
  } else if constexpr (std::is_same_v<D, TStrings>) {
    return TStrings(StringList(value, reader));
  } else if constexpr (IsSet<D>::value) {
    return D::FromBits(SetBits(std::type_index(typeid(typename IsSet<D>::Element)), value, reader));
  } else {
    static_assert(sizeof(D) == 0, "no form data conversion for this property type");
  }
}
}  // namespace formdata_detail

// Identifiers of an enumeration for the form data (the library registers its own).
template <typename E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> items) {
  std::vector<std::pair<std::string, int>> table;
  for (const auto& [name, value] : items) table.emplace_back(name, static_cast<int>(value));
  formdata_detail::AddEnumTable(std::type_index(typeid(E)), std::move(table));
}

template <typename T>
class ClassRegistration {
 public:
  explicit ClassRegistration(ClassInfo* info) : info_(info) {}
  ClassInfo* Info() const { return info_; }

  // A property written through a setter of T (or of a base of T).
  template <typename B, typename V>
  ClassRegistration& Property(const std::string& name, void (B::*setter)(V)) {
    static_assert(std::is_base_of_v<B, T>);
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_pointer_v<D>) {
      using C = std::remove_pointer_t<D>;
      static_assert(std::is_base_of_v<TComponent, C>, "references must point at components");
      info_->AddProperty(name, [setter](TPersistent& target, const FormValue& value, FormReader& reader) {
        T* self = &static_cast<T&>(target);
        std::string ref = formdata_detail::ComponentName(value, reader);
        if (ref.empty()) {
          (self->*setter)(nullptr);
          return;
        }
        reader.AddFixup(ref, [self, setter, ref, &reader](TComponent* c) {
          C* typed = dynamic_cast<C*>(c);
          if (!typed) formdata_detail::WrongComponent(ref, reader);
          (self->*setter)(typed);
        });
      });
    } else {
      info_->AddProperty(name, [setter](TPersistent& target, const FormValue& value, FormReader& reader) {
        (static_cast<T&>(target).*setter)(formdata_detail::Convert<D>(value, reader));
      });
    }
    return *this;
  }

  // An event: the value names a handler of the form whose type is E.
  template <typename B, typename E>
  ClassRegistration& Event(const std::string& name, E B::*field) {
    static_assert(std::is_base_of_v<B, T>);
    static_assert(formdata_detail::IsFunction<E>::value, "events are std::function members");
    info_->AddProperty(name, [field](TPersistent& target, const FormValue& value, FormReader& reader) {
      std::string handler = formdata_detail::HandlerName(value, reader);
      const std::any* found = reader.FindHandler(handler);
      if (!found) reader.Error("Methode " + handler + " existiert nicht");
      const E* typed = std::any_cast<E>(found);
      if (!typed) formdata_detail::WrongHandler(handler, reader);
      static_cast<T&>(target).*field = *typed;
    });
    return *this;
  }

  // An event assigned through a setter taking the event type.
  template <typename B, typename E>
  ClassRegistration& EventSetter(const std::string& name, void (B::*setter)(E)) {
    using D = std::remove_cvref_t<E>;
    info_->AddProperty(name, [setter](TPersistent& target, const FormValue& value, FormReader& reader) {
      std::string handler = formdata_detail::HandlerName(value, reader);
      const std::any* found = reader.FindHandler(handler);
      if (!found) reader.Error("Methode " + handler + " existiert nicht");
      const D* typed = std::any_cast<D>(found);
      if (!typed) formdata_detail::WrongHandler(handler, reader);
      (static_cast<T&>(target).*setter)(*typed);
    });
    return *this;
  }

  // A sub-object reached with a dotted name (Font.Height).
  template <typename B, typename S>
  ClassRegistration& Object(const std::string& name, S* (B::*getter)()) {
    static_assert(std::is_base_of_v<TPersistent, S>);
    info_->AddSubObject(name, [getter](TPersistent& target) -> TPersistent* {
      return (static_cast<T&>(target).*getter)();
    });
    return *this;
  }

  // A property with its own conversion.
  ClassRegistration& Custom(const std::string& name, PropertyWriter writer) {
    info_->AddProperty(name, std::move(writer));
    return *this;
  }

  // A property the design may carry that has no effect here (design-time
  // values such as PixelsPerInch or TextHeight).
  ClassRegistration& Ignored(const std::string& name) {
    info_->AddProperty(name, [](TPersistent&, const FormValue&, FormReader&) {});
    return *this;
  }

 private:
  ClassInfo* info_;
};

// Registers a component class that form data can create. Base must be
// registered already (the library's own classes always are). Registering the
// same class again returns its existing entry, so registration may run more
// than once.
template <typename T, typename Base>
ClassRegistration<T> RegisterClass(const std::string& name) {
  static_assert(std::is_base_of_v<Base, T>);
  formdata_detail::EnsureStandardClasses();
  std::function<TComponent*(TComponent*)> factory;
  if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>) {
    factory = [](TComponent* owner) -> TComponent* { return new T(owner); };
  }
  return ClassRegistration<T>(formdata_detail::NewClass(
      std::type_index(typeid(T)), name, std::type_index(typeid(Base)), std::move(factory),
      [](const TObject& o) { return dynamic_cast<const T*>(&o) != nullptr; }));
}

// Registers a class that only appears as a sub-object (font, pen, scroll bar).
template <typename T, typename Base = TPersistent>
ClassRegistration<T> RegisterPersistentClass(const std::string& name) {
  formdata_detail::EnsureStandardClasses();
  return ClassRegistration<T>(formdata_detail::NewClass(
      std::type_index(typeid(T)), name, std::type_index(typeid(Base)), nullptr,
      [](const TObject& o) { return dynamic_cast<const T*>(&o) != nullptr; }));
}

const ClassInfo* FindClass(std::string_view name);
// The registered class of an object's dynamic type, or of its nearest
// registered base.
const ClassInfo* ClassInfoOf(const TObject& object);

// The form data text whose root object has class `class_name` (embedded
// resources whose text begins with "object "), or nothing.
std::optional<std::string_view> FindFormData(std::string_view class_name);

// Reads form data into `root`: the root object's properties apply to `root`,
// its children are created. `form_name` names the data in error messages.
void ReadFormData(std::string_view text, TComponent* root, std::string_view form_name);

}  // namespace nuvrel::vcl
