// Menus as data. A menu is a list of items (string, separator or pop-up), each
// with a command id, a text and state flags; the presentation reads the model
// when it shows a menu and reports the choice back as a command.
//
// The system menu of a window is the window's own copy, built on the first
// GetSystemMenu from its style, in German: Wiederherstellen (with a minimise
// or maximise box), Verschieben, Größe ändern (with a sizing frame), Minimieren
// (with a minimise box), Maximieren (with a maximise box), a separator, Schließen. Choosing an entry sends WM_SYSCOMMAND with
// its id to the window; SystemMenuChosen does that for the presentation.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "user/message_types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Frees the menu and its pop-up submenus. FALSE for a bad handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `newItem` is the item's text (ignored for MF_SEPARATOR); with MF_POPUP,
// `idNewItem` is the submenu's HMENU. Items with MF_BYCOMMAND are found by
// their command id, searched through submenus too; MF_BYPOSITION counts from 0.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Replaces the item's kind, state, id and text.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// RemoveMenu takes the item out (a submenu stays alive); DeleteMenu also destroys its submenu.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Return the previous MF_CHECKED / MF_GRAYED|MF_DISABLED state, or (DWORD)-1
// when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);
// -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The command id at `pos`; (UINT)-1 for a pop-up item or a bad position.
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
// Copies at most maxCount - 1 characters and a zero; returns the number copied.
// A null buffer returns the text's length. 0 when there is no such item.
int GetMenuStringA(HMENU menu, UINT idItem, LPSTR buffer, int maxCount, UINT flags);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP);
// for a pop-up item the submenu's item count in the high byte of the low word.
// (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);

// The window's system menu, built on first use. bRevert TRUE discards the
// window's copy (it is built again from the current style on the next call) and
// returns null. Null for a bad handle.
HMENU GetSystemMenu(HWND hwnd, BOOL bRevert);

// Shows the pop-up menu through the presenter and returns the command chosen
// (0 when none) with TPM_RETURNCMD; without it, sends WM_COMMAND with the
// command to `owner` (unless TPM_NONOTIFY) and returns TRUE when one was chosen.
// A command that is not an enabled string item of the menu counts as none.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace nuvrel::user {

struct MenuEntry {
  UINT flags = 0;  // MF_ kind and state bits
  UINT id = 0;     // command id; 0 for separators and pop-up items
  HMENU submenu = nullptr;
  std::string text;

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool checked() const { return (flags & MF_CHECKED) != 0; }
  bool grayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

// A copy of the menu's items for the presentation; none for a bad handle.
std::optional<std::vector<MenuEntry>> MenuEntries(HMENU menu);

// The presentation chose `command` from the window's system menu: sends it
// WM_SYSCOMMAND with that command and answers the window's result.
LRESULT SystemMenuChosen(HWND hwnd, UINT command);

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Shows the pop-up menu at screen position x, y for `owner` and returns the
  // command chosen, 0 when the menu was dismissed.
  virtual UINT Track(HMENU menu, int x, int y, HWND owner) = 0;
};

// Installs the process-wide presenter (null: none, every menu is dismissed);
// returns the previous one.
MenuPresenter* SetMenuPresenter(MenuPresenter* presenter);

namespace testing {

// Headless pop-up menus: records each menu tracked (a copy of its entries) and
// chooses from a script of commands; with an empty script the menu is dismissed.
// Constructing it installs it; destroying it puts the previous back.
class ScriptedMenus : public MenuPresenter {
 public:
  struct Tracked {
    HMENU menu;
    int x;
    int y;
    HWND owner;
    std::vector<MenuEntry> entries;
  };

  ScriptedMenus();
  ~ScriptedMenus() override;
  ScriptedMenus(const ScriptedMenus&) = delete;
  ScriptedMenus& operator=(const ScriptedMenus&) = delete;

  void Choose(UINT command) { script_.push_back(command); }
  const std::vector<Tracked>& TrackedMenus() const { return tracked_; }

  UINT Track(HMENU menu, int x, int y, HWND owner) override;

 private:
  std::deque<UINT> script_;
  std::vector<Tracked> tracked_;
  MenuPresenter* previous_;
};

}  // namespace testing
}  // namespace nuvrel::user
