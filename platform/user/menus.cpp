/*
 * Holds menus as a process-wide table from handle to item list, guarded by one recursive mutex.
 * Edits reach an existing item through FindItemLocked and build a new one with MakeItem. A pop-up
 * item stores its submenu's handle, not the submenu, so the handle is looked up again whenever it
 * is followed. Showing a menu is left to the installed presenter, which TrackPopupMenu calls
 * without the mutex and whose answer it then checks against the model.
 */
#include "user/menus.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "user/queue.h"
#include "user/state.h"

namespace nuvrel::user {
namespace {

// MakeItem keeps only these two sets of bits, so a lookup flag such as MF_BYPOSITION never ends up
// in an item: 0x0408 is stored as 0x0008.
constexpr UINT kKindBits = MF_SEPARATOR | MF_POPUP;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct Item {
  UINT flags = 0;  // kind and state bits only
  UINT_PTR id = 0;
  HMENU submenu = nullptr;
  std::string text;
};

struct Menu {
  std::vector<Item> items;
};

struct Menus {
  std::recursive_mutex mutex;  // DestroyMenu recurses into submenus
  std::map<std::uintptr_t, std::shared_ptr<Menu>> table;
};

Menus& GetMenus() {
  static Menus* m = new Menus;
  return *m;
}

std::atomic<MenuPresenter*> menuPresenter{nullptr};

// The pointer is good only while the caller holds the menus mutex, because another thread may
// destroy the menu after that.
Menu* FindMenuLocked(HMENU menu) {
  auto& table = GetMenus().table;
  auto it = table.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == table.end() ? nullptr : it->second.get();
}

// The item `position` names: by command (searched through submenus, depth
// first) or by position. Null when there is none.
Item* FindItemLocked(HMENU menu, UINT position, UINT flags, Menu** owner = nullptr, std::size_t* index = nullptr) {
  Menu* m = FindMenuLocked(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = position;
    return &m->items[position];
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    Item& item = m->items[i];
    // A pop-up item has no command id of its own, so the search goes into its submenu; owner and
    // index then describe the menu that really holds the match. When ids repeat, the first match
    // wins.
    if (item.flags & MF_POPUP) {
      if (Item* inner = FindItemLocked(item.submenu, position, flags, owner, index)) return inner;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == position) {
      if (owner) *owner = m;
      if (index) *index = i;
      return &item;
    }
  }
  return nullptr;
}

bool MakeItem(UINT flags, UINT_PTR idNewItem, LPCSTR newItem, Item& item) {
  item.flags = flags & (kKindBits | kStateBits);
  item.id = 0;
  item.submenu = nullptr;
  item.text.clear();
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(idNewItem);
    // The submenu must already exist, otherwise the item is refused and the callers leave their
    // menu unchanged.
    if (!FindMenuLocked(item.submenu)) return false;
  } else {
    item.id = idNewItem;
  }
  if (!(flags & MF_SEPARATOR) && newItem) item.text = newItem;
  return true;
}

HMENU NewMenu() {
  auto& menus = GetMenus();
  std::lock_guard lock(menus.mutex);
  auto value = detail::NewHandleValue();
  menus.table.emplace(value, std::make_shared<Menu>());
  return reinterpret_cast<HMENU>(value);
}

// Windows' system menu, entry by entry, from the window's style, in the
// German of the programs' other texts (the presentation translates).
HMENU BuildSystemMenu(DWORD style) {
  // No lock is held across these calls, since other code does not know the handle until it is
  // returned. A style without boxes or sizing frame yields three entries: Verschieben, the
  // separator and Schließen.
  HMENU menu = NewMenu();
  if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Wiederherstellen");
  AppendMenuA(menu, MF_STRING, SC_MOVE, "&Verschieben");
  if (style & WS_THICKFRAME) AppendMenuA(menu, MF_STRING, SC_SIZE, "&Größe ändern");
  if (style & WS_MINIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimieren");
  if (style & WS_MAXIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximieren");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Schließen\tAlt+F4");
  return menu;
}

}  // namespace

// The items are copied under the mutex, so the presentation can draw without holding it; later
// edits do not show in the copy. Submenus appear as handles, to be read with a further call.
std::optional<std::vector<MenuEntry>> MenuEntries(HMENU menu) {
  auto& menus = GetMenus();
  std::lock_guard lock(menus.mutex);
  Menu* m = FindMenuLocked(menu);
  if (!m) return std::nullopt;
  std::vector<MenuEntry> entries;
  for (const Item& item : m->items)
    entries.push_back(MenuEntry{item.flags, static_cast<UINT>(item.id), item.submenu, item.text});
  return entries;
}

LRESULT SystemMenuChosen(HWND hwnd, UINT command) {
  return SendMessageA(hwnd, WM_SYSCOMMAND, command, 0);
}

MenuPresenter* SetMenuPresenter(MenuPresenter* presenter) {
  return menuPresenter.exchange(presenter);
}

namespace testing {

// previous_ is declared last, so the script and the record are constructed before this object is
// installed.
ScriptedMenus::ScriptedMenus() : previous_(SetMenuPresenter(this)) {}
ScriptedMenus::~ScriptedMenus() {
  SetMenuPresenter(previous_);
}

UINT ScriptedMenus::Track(HMENU menu, int x, int y, HWND owner) {
  // Recorded before the choice is made, so a dismissed menu is listed too; a bad handle is
  // recorded with no entries.
  tracked_.push_back(Tracked{menu, x, y, owner, MenuEntries(menu).value_or(std::vector<MenuEntry>{})});
  if (script_.empty()) return 0;
  UINT command = script_.front();
  script_.pop_front();
  return command;
}

}  // namespace testing
}  // namespace nuvrel::user

using namespace nuvrel::user;

HMENU CreateMenu() {
  return NewMenu();
}
HMENU CreatePopupMenu() {
  return NewMenu();
}

BOOL DestroyMenu(HMENU menu) {
  auto& menus = GetMenus();
  std::lock_guard lock(menus.mutex);
  auto it = menus.table.find(reinterpret_cast<std::uintptr_t>(menu));
  if (it == menus.table.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // This shared pointer keeps the item list alive after the table entry is erased. Erasing before
  // the recursion also means that a menu reachable from itself is not found a second time, so the
  // recursion ends.
  auto m = it->second;
  menus.table.erase(it);
  for (const Item& item : m->items)
    if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(GetMenus().mutex);
  return FindMenuLocked(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard lock(GetMenus().mutex);
  Menu* m = FindMenuLocked(menu);
  Item item;
  if (!m || !MakeItem(flags, idNewItem, newItem, item)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard lock(GetMenus().mutex);
  Item item;
  if (!FindMenuLocked(menu) || !MakeItem(flags, idNewItem, newItem, item)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Menu* owner = nullptr;
  std::size_t index = 0;
  // A lookup by command may land in a submenu, and the new item then goes in there, just before
  // the match. By position, 7 in a menu of three items finds nothing and becomes index 3.
  if (!FindItemLocked(menu, position, flags, &owner, &index)) {
    // Windows appends when the position is past the end (or (UINT)-1).
    if (!(flags & MF_BYPOSITION)) return FALSE;
    owner = FindMenuLocked(menu);
    index = owner->items.size();
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard lock(GetMenus().mutex);
  Item* target = FindItemLocked(menu, position, flags);
  Item item;
  if (!target || !MakeItem(flags, idNewItem, newItem, item)) return FALSE;
  // Worked out before the overwrite, which loses the old handle. An item that keeps the same
  // submenu yields null here, so that submenu is not destroyed.
  HMENU oldSubmenu = (target->flags & MF_POPUP) && target->submenu != item.submenu ? target->submenu : nullptr;
  *target = std::move(item);
  if (oldSubmenu) DestroyMenu(oldSubmenu);  // replacing a pop-up item frees its submenu
  return TRUE;
}

namespace {
BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
  std::lock_guard lock(GetMenus().mutex);
  Menu* owner = nullptr;
  std::size_t index = 0;
  if (!FindItemLocked(menu, position, flags, &owner, &index)) return FALSE;
  // The handle has to be read before the erase removes the item that holds it.
  HMENU submenu = (owner->items[index].flags & MF_POPUP) ? owner->items[index].submenu : nullptr;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroySubmenu && submenu) DestroyMenu(submenu);
  return TRUE;
}

DWORD ChangeState(HMENU menu, UINT id, UINT flags, UINT bits) {
  std::lock_guard lock(GetMenus().mutex);
  Item* item = FindItemLocked(menu, id, flags);
  if (!item) return static_cast<DWORD>(-1);
  DWORD previous = item->flags & bits;
  // Only the bits the caller names change, so check mark and greyed state do not disturb each
  // other: EnableMenuItem with MF_GRAYED on an item with flags 0x0008 returns 0 and leaves 0x0009.
  item->flags = (item->flags & ~bits) | (flags & bits);
  return previous;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, false);
}
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, true);
}

DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check) {
  return ChangeState(menu, idCheckItem, check, MF_CHECKED);
}

BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable) {
  return static_cast<BOOL>(ChangeState(menu, idEnableItem, enable, MF_GRAYED | MF_DISABLED));
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(GetMenus().mutex);
  Menu* m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard lock(GetMenus().mutex);
  // Negative positions are caught before the cast, which would turn them into large unsigned
  // values.
  Item* item = pos < 0 ? nullptr : FindItemLocked(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  if (!item || (item->flags & MF_POPUP)) return static_cast<UINT>(-1);
  return static_cast<UINT>(item->id);
}

HMENU GetSubMenu(HMENU menu, int pos) {
  std::lock_guard lock(GetMenus().mutex);
  Item* item = pos < 0 ? nullptr : FindItemLocked(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  return item && (item->flags & MF_POPUP) ? item->submenu : nullptr;
}

int GetMenuStringA(HMENU menu, UINT idItem, LPSTR buffer, int maxCount, UINT flags) {
  std::lock_guard lock(GetMenus().mutex);
  Item* item = FindItemLocked(menu, idItem, flags);
  if (!item) return 0;
  int length = static_cast<int>(item->text.size());
  if (buffer == nullptr || maxCount <= 0) return length;
  // One place is kept for the zero: a text of 10 characters with maxCount 5 copies 4 and puts the
  // zero at index 4.
  int n = std::min(length, maxCount - 1);
  std::memcpy(buffer, item->text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  std::lock_guard lock(GetMenus().mutex);
  Item* item = FindItemLocked(menu, id, flags);
  if (!item) return static_cast<UINT>(-1);
  if (item->flags & MF_POPUP) {
    Menu* sub = FindMenuLocked(item->submenu);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // A greyed pop-up item whose submenu has three entries gives 0x0311: count 3 above flags 0x11.
    return ((count & 0xFF) << 8) | (item->flags & 0xFF);
  }
  return item->flags;
}

HMENU GetSystemMenu(HWND hwnd, BOOL bRevert) {
  auto& st = detail::GetState();
  HMENU existing = nullptr;
  DWORD style = 0;
  {
    // The window state lock is released before the menu functions run, so this function never
    // holds it together with the menus mutex.
    std::lock_guard lock(st.mutex);
    auto w = detail::FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    existing = w->systemMenu;
    style = w->style;
    if (bRevert) w->systemMenu = nullptr;
  }
  if (bRevert) {
    if (existing) DestroyMenu(existing);
    return nullptr;
  }
  if (existing) return existing;
  HMENU built = BuildSystemMenu(style);
  {
    std::lock_guard lock(st.mutex);
    auto w = detail::FindWindowLocked(hwnd);
    // The lock was dropped while building, so the window is looked up again and may have gained a
    // menu meanwhile. The first menu stored wins and the other thread destroys its own, which
    // keeps one system menu per window.
    if (w && !w->systemMenu) {
      w->systemMenu = built;
      return built;
    }
    existing = w ? w->systemMenu : nullptr;  // another thread was quicker, or the window went
  }
  DestroyMenu(built);
  return existing;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  MenuPresenter* presenter = menuPresenter.load();
  UINT command = presenter ? presenter->Track(menu, x, y, owner) : 0;
  if (command != 0) {
    // The menu may have changed while it was shown, so the choice is looked up afresh. Separators,
    // pop-up items and ids the menu does not hold give no match and count as nothing chosen.
    std::lock_guard lock(GetMenus().mutex);
    Item* item = FindItemLocked(menu, command, MF_BYCOMMAND);
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) command = 0;
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // Posted rather than sent, so the owner handles it from its queue and not within this call. With
  // TPM_RETURNCMD the function has already returned, so the command arrives either as a result or
  // as a message, not both.
  if (command != 0 && !(flags & TPM_NONOTIFY) && owner) PostMessageA(owner, WM_COMMAND, command, 0);
  return command != 0 ? TRUE : FALSE;
}
