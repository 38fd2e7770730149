// Menus of the platform (HMENU) shown as QMenu: pop-up menus from
// TrackPopupMenu (and so TPopupMenu) and the windows' system menus.
#pragma once

#include <QMenu>
#include <QPoint>
#include <functional>
#include <memory>

#include "user/menus.h"

namespace nuvrel::qt {

// A QMenu with the menu's entries: texts with their '&' mnemonics, check
// marks, grayed entries disabled, separators and submenus. Each action
// carries its command id as data. Empty for a bad handle.
std::unique_ptr<QMenu> BuildMenu(HMENU menu);

// Shows the menu at `global` and waits (running the program's loop) until it
// is closed; the command chosen, 0 when dismissed.
UINT RunMenu(QMenu& menu, QPoint global);

// Called with every menu just after it opened (tests choose an entry here).
void SetMenuShownHook(std::function<void(QMenu*)> hook);

// The presenter of TrackPopupMenu.
class MenuPresenter : public user::MenuPresenter {
 public:
  UINT Track(HMENU menu, int x, int y, HWND owner) override;
};

}  // namespace nuvrel::qt
