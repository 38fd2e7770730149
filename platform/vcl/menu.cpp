/*
 * Holds a tree of menu entries, turns it into a platform menu on demand and clicks the chosen
 * entry. Popup fires OnPopup, has BuildMenu translate the tree, waits in TrackPopupMenu and maps
 * the returned command number back to an entry with FindCommand. Insert and Remove change the
 * child list and the parent pointer together, so an entry sits under at most one parent.
 */
#include "vcl/menu.h"

#include <algorithm>

#include "user/menus.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {
namespace {
// Command identifiers of menu items: distinct per process, well below the
// platform's system command codes (0xF000 and up).
UINT NextCommand() {
  static UINT next = 100;
  if (++next >= 0xF000) next = 101;
  return next;
}
}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NextCommand()) {}

TMenuItem::~TMenuItem() {
  // Sub-items owned elsewhere only leave the list; those without an owner go with it.
  std::vector<TMenuItem*> items;
  // The list is emptied and parent_ cleared before Free, so a child's destructor does not call
  // Remove on this half-destroyed item.
  items.swap(items_);
  for (TMenuItem* item : items) {
    item->parent_ = nullptr;
    if (!item->Owner()) item->Free();
  }
  if (parent_) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
  return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // An entry must be removed from its old parent first. The index may equal Count(), which
  // appends.
  if (item->parent_) throw EInvalidOperation("Menüeintrag wurde bereits eingefügt");
  if (index < 0 || index > Count()) throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Clear() {
  // Frees the sub-items whether or not they have an owner, unlike the destructor.
  while (!items_.empty()) {
    TMenuItem* item = items_.back();
    Remove(item);
    item->Free();
  }
}

TMenuItem* TMenuItem::FindCommand(UINT command) {
  if (command == command_) return this;
  for (TMenuItem* item : items_)
    if (TMenuItem* found = item->FindCommand(command)) return found;
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_) Fire(OnClick, this);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* item = dynamic_cast<TMenuItem*>(parent))
    item->Add(this);
  else if (auto* menu = dynamic_cast<TPopupMenu*>(parent))
    menu->Items()->Add(this);
}

TComponent* TMenuItem::GetParentComponent() const { return parent_; }

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
  if (handle_) DestroyMenu(handle_);
  // Items owned by the form stay the form's; the root frees the others.
  delete items_;
}

namespace {
HMENU BuildMenu(const TMenuItem* root) {
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < root->Count(); ++i) {
    const TMenuItem* item = root->Items(i);
    // Skipping a hidden item also leaves out everything below it.
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item->Checked() ? MF_CHECKED : 0) | (item->Enabled() ? 0 : MF_GRAYED);
    if (item->Count() > 0) {
      HMENU sub = BuildMenu(item);
      // An item with sub-items carries the submenu handle in place of its command, so it is not
      // returned as a choice. The submenu now belongs to `menu` and goes with it in DestroyMenu.
      AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->Caption().c_str());
    } else {
      AppendMenuA(menu, flags, item->Command(), item->Caption().c_str());
    }
  }
  return menu;
}
}  // namespace

TMenuItem* TPopupMenu::Popup(int x, int y, HWND owner) {
  // Fires before the build, so a handler can still change the items that will show.
  Fire(OnPopup, this);
  if (handle_) DestroyMenu(handle_);
  handle_ = BuildMenu(items_);
  if (!owner) owner = Application->Handle();
  auto command = static_cast<UINT>(TrackPopupMenu(handle_, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
  // TPM_RETURNCMD makes the call return the command number; 0 means nothing was chosen, and item
  // commands start at 101.
  if (command == 0) return nullptr;
  TMenuItem* item = items_->FindCommand(command);
  if (item) item->Click();
  return item;
}

}  // namespace nuvrel::vcl
