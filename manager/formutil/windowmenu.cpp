#include "manager/formutil/windowmenu.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "user/menus.h"
#include "user/window.h"
#include "vcl/checkbox.h"
#include "vcl/exceptions.h"
#include "vcl/panel.h"

namespace nuvrel::formutil {

using namespace vcl;

namespace {

constexpr UINT kFirstCommand = 0x0010;
constexpr UINT kCommandStep = 0x0010;
constexpr UINT kSystemCommands = 0xF000;
constexpr std::size_t kMaxEntryText = 255;

// Hands out menu identifiers and takes them back when their object is
// destroyed (it listens through the free notification of each object).
class CommandRegistry : public TComponent {
 public:
  CommandRegistry() : TComponent(nullptr) {}

  UINT Find(const TComponent* object) const {
    auto it = by_object_.find(object);
    return it == by_object_.end() ? 0 : it->second;
  }

  UINT Get(const TComponent* object) {
    if (UINT id = Find(object)) return id;
    UINT id = kFirstCommand;
    // The lowest free identifier; the map is ordered by identifier.
    for (const auto& [used, owner] : by_id_) {
      if (used != id) break;
      id += kCommandStep;
    }
    if (id >= kSystemCommands) throw EComponentError("Keine freien Menübefehle mehr");
    auto* target = const_cast<TComponent*>(object);
    by_object_[object] = id;
    by_id_[id] = target;
    target->FreeNotification(this);
    return id;
  }

  TComponent* Object(UINT id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    auto it = by_object_.find(component);
    if (it == by_object_.end()) return;
    by_id_.erase(it->second);
    by_object_.erase(it);
  }

 private:
  std::map<const TComponent*, UINT> by_object_;
  std::map<UINT, TComponent*> by_id_;
};

// Lives as long as the process: objects may be destroyed during shutdown.
CommandRegistry& Registry() {
  static auto* registry = new CommandRegistry();
  return *registry;
}

std::string EntryText(const std::string& text) {
  return text.substr(0, kMaxEntryText);
}

HMENU SystemMenuOf(const TControl* control) {
  TForm* form = control ? control->ParentForm() : nullptr;
  if (!form) return nullptr;
  return GetSystemMenu(form->Handle(), FALSE);
}

UINT CheckFlag(bool checked) {
  return checked ? MF_CHECKED : MF_UNCHECKED;
}

// Key Left * 65536 + Top as an unsigned 32-bit number. Repeated passes pick
// the smallest key above the previous one (the first pass: above 0), so a
// box at (0, 0), a second box at a position already taken and a key of
// 2147483647 or more are not listed.
std::vector<TCheckBox*> OptionBoxesInOrder(TWinControl* panel) {
  struct Keyed {
    std::uint32_t key;
    TCheckBox* box;
  };
  std::vector<Keyed> boxes;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    auto* box = dynamic_cast<TCheckBox*>(panel->Controls(i));
    if (!box) continue;
    std::uint32_t key = static_cast<std::uint32_t>(box->Left()) * 65536u + static_cast<std::uint32_t>(box->Top());
    if (key == 0 || key >= 2147483647u) continue;
    boxes.push_back({key, box});
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<TCheckBox*> ordered;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (i == 0 || boxes[i].key != boxes[i - 1].key) ordered.push_back(boxes[i].box);
  return ordered;
}

}  // namespace

UINT WindowMenuCommand(const TComponent* object) {
  return object ? Registry().Get(object) : 0;
}

TComponent* WindowMenuObject(UINT command) {
  return Registry().Object(command);
}

HMENU BuildWindowMenu(TWinControl* panel, TComponent* about_box) {
  HMENU menu = SystemMenuOf(panel);
  if (!menu) return nullptr;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (TCheckBox* box : OptionBoxesInOrder(panel))
    AppendMenuA(menu, MF_STRING | CheckFlag(box->Checked()), WindowMenuCommand(box), EntryText(box->Caption()).c_str());
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | CheckFlag(panel->Visible()), WindowMenuCommand(panel), kWindowControlEntry);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, WindowMenuCommand(about_box), kAboutEntry);
  return menu;
}

void UpdateWindowMenuEntry(TControl* control) {
  if (!control) return;
  std::string text;
  bool checked = false;
  if (auto* box = dynamic_cast<TCheckBox*>(control)) {
    text = EntryText(box->Caption());
    checked = box->Checked();
  } else if (dynamic_cast<TPanel*>(control)) {
    text = kWindowControlEntry;
    checked = control->Visible();
  } else {
    return;
  }
  UINT id = Registry().Find(control);
  HMENU menu = SystemMenuOf(control);
  if (!id || !menu) return;
  ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | CheckFlag(checked), id, text.c_str());
}

void SetStayOnTop(TForm* window, bool on) {
  SetWindowPos(window->Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CloseAndFreeFormImpl(TForm*& form) {
  if (!form) return;
  TForm* closing = form;
  closing->Close();
  form = nullptr;
  // A modal loop within it (a further card's settings dialog) ends first;
  // the form goes once that loop has returned out of it.
  closing->FreeOrRelease();
}

}  // namespace nuvrel::formutil
