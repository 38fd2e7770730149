/*
 * Copies a platform menu into a QMenu, shows it and waits for the user's choice. Track builds the
 * copy, gives it the owner's font and runs it; the command id travels as the data of each action
 * and comes back as the result.
 */
#include "qt/menus.h"

#include <QAction>

#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/loop.h"
#include "vcl/language.h"
#include "vcl/wincontrol.h"

namespace nuvrel::qt {

namespace {
std::function<void(QMenu*)>& ShownHook() {
  static std::function<void(QMenu*)> hook;
  return hook;
}

void Fill(QMenu* target, HMENU menu, int depth) {
  auto entries = user::MenuEntries(menu);
  // The depth limit ends the recursion for a menu that contains itself; a submenu below the limit
  // shows up empty.
  if (!entries || depth > 8) return;
  for (const user::MenuEntry& e : *entries) {
    if (e.separator()) {
      target->addSeparator();
      continue;
    }
    QString text = DisplayText(vcl::Translate(e.text));
    // A tab separates an accelerator text; Qt shows it the same way.
    if (e.flags & MF_POPUP) {
      QMenu* sub = target->addMenu(text);
      sub->setEnabled(!e.grayed());
      Fill(sub, e.submenu, depth + 1);
      continue;
    }
    QAction* action = target->addAction(text);
    action->setData(static_cast<uint>(e.id));
    action->setEnabled(!e.grayed());
    if (e.checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}
}  // namespace

void SetMenuShownHook(std::function<void(QMenu*)> hook) {
  ShownHook() = std::move(hook);
}

std::unique_ptr<QMenu> BuildMenu(HMENU menu) {
  auto result = std::make_unique<QMenu>();
  Fill(result.get(), menu, 0);
  return result;
}

UINT RunMenu(QMenu& menu, QPoint global) {
  UINT chosen = 0;
  bool closed = false;
  QObject::connect(&menu, &QMenu::triggered, &menu, [&](QAction* action) {
    // The loop tests its condition only between messages, so setting the flag is not enough:
    // WakeLoop posts one to make it look.
    chosen = action->data().toUInt();
    closed = true;
    WakeLoop();
  });
  QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&] {
    closed = true;
    WakeLoop();
  });
  menu.popup(global);
  // The hook runs before the loop. If it closes the menu, the loop's first test already succeeds.
  if (ShownHook()) ShownHook()(&menu);
  RunLoopUntil([&] { return closed; });
  // A choice made by the action arrives after the menu has hidden.
  if (menu.isVisible()) menu.hide();
  return chosen;
}

UINT MenuPresenter::Track(HMENU menu, int x, int y, HWND owner) {
  auto qmenu = BuildMenu(menu);
  if (vcl::TWinControl* control = vcl::TWinControl::FromHandle(owner))
    if (ControlAdapter::Of(control)) qmenu->setFont(ToQFont(*control->Font()));
  return RunMenu(*qmenu, QPoint(x, y));
}

}  // namespace nuvrel::qt
