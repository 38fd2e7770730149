/*
 * Turns Qt mouse and key events into calls on the model's interaction functions. The converters at
 * the top map modifiers, buttons and keys, and a press or release whose button has no counterpart
 * is dropped. KeyPressed tries its uses in a fixed order: system menu, caption mnemonic, radio
 * group, then the form's focused control; RouteTab feeds it the Tab keys. A right-button release
 * goes to the model first and may then open a menu through ContextMenu.
 */
#include "qt/input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "qt/adapter.h"
#include "qt/mnemonic.h"
#include "qt/sysmenu.h"
#include "vcl/form.h"
#include "vcl/interaction.h"
#include "vcl/menu.h"
#include "vcl/radiobutton.h"

namespace nuvrel::qt {

vcl::TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  vcl::TShiftState s;
  if (modifiers & Qt::ShiftModifier) s.Include(vcl::ssShift);
  if (modifiers & Qt::AltModifier) s.Include(vcl::ssAlt);
  if (modifiers & Qt::ControlModifier) s.Include(vcl::ssCtrl);
  if (buttons & Qt::LeftButton) s.Include(vcl::ssLeft);
  if (buttons & Qt::RightButton) s.Include(vcl::ssRight);
  if (buttons & Qt::MiddleButton) s.Include(vcl::ssMiddle);
  return s;
}

std::optional<vcl::TMouseButton> MouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return vcl::mbLeft;
    case Qt::RightButton:
      return vcl::mbRight;
    case Qt::MiddleButton:
      return vcl::mbMiddle;
    default:
      return std::nullopt;
  }
}

std::optional<WORD> VirtualKey(const QKeyEvent* event) {
  int key = event->key();
  switch (key) {
    case Qt::Key_Backspace:
      return vcl::VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab. Both give VK_TAB, so the direction survives only in the
    // ssShift that KeyPressed passes along.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vcl::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vcl::VK_RETURN;
    case Qt::Key_Escape:
      return vcl::VK_ESCAPE;
    case Qt::Key_Space:
      return vcl::VK_SPACE;
    case Qt::Key_PageUp:
      return WORD{0x21};
    case Qt::Key_PageDown:
      return WORD{0x22};
    case Qt::Key_End:
      return WORD{0x23};
    case Qt::Key_Home:
      return WORD{0x24};
    case Qt::Key_Left:
      return vcl::VK_LEFT;
    case Qt::Key_Up:
      return vcl::VK_UP;
    case Qt::Key_Right:
      return vcl::VK_RIGHT;
    case Qt::Key_Down:
      return vcl::VK_DOWN;
    case Qt::Key_Insert:
      return WORD{0x2D};
    case Qt::Key_Delete:
      return WORD{0x2E};
    default:
      break;
  }
  // Letters, digits and function keys are consecutive on both sides, so an offset is enough: Key_C
  // is 2 past Key_A and gives 'C', Key_F5 is 4 past Key_F1 and gives 0x74.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<WORD>(0x70 + (key - Qt::Key_F1));
  return std::nullopt;
}

void MousePressed(vcl::TControl* control, const QMouseEvent* event, QPoint pos, bool double_click) {
  auto button = MouseButton(event->button());
  if (!button) return;
  vcl::TShiftState shift = ShiftState(event->modifiers(), event->buttons());
  // ShiftState cannot see a double click in the modifiers or buttons, so the caller's flag adds it
  // here.
  if (double_click) shift.Include(vcl::ssDouble);
  vcl::ui::MouseDown(control, pos.x(), pos.y(), *button, shift);
}

void MouseReleased(vcl::TControl* control, const QMouseEvent* event, QPoint pos) {
  auto button = MouseButton(event->button());
  if (!button) return;
  QPoint global = event->globalPosition().toPoint();
  vcl::ui::MouseUp(control, pos.x(), pos.y(), *button, ShiftState(event->modifiers(), event->buttons()));
  // The release may have freed the control (a click that closed its form):
  // only go on when its view is still there.
  if (*button == vcl::mbRight && event->buttons() == Qt::NoButton) {
    // Reached only when no other button is still down: on a release, Qt's buttons() no longer
    // includes the one let go.
    ControlAdapter* adapter = ControlAdapter::Of(control);
    if (adapter) ContextMenu(control, global);
  }
}

void MouseMoved(vcl::TControl* control, const QMouseEvent* event, QPoint pos) {
  vcl::ui::MouseMove(control, pos.x(), pos.y(), ShiftState(event->modifiers(), event->buttons()));
}

bool KeyPressed(vcl::TControl* control, const QKeyEvent* event) {
  vcl::TForm* form = control->ParentForm();
  if (!form) return false;
  // Keypad keys carry an extra modifier. If it stayed, a keypad arrow would not compare equal to
  // NoModifier and would miss the radio group below.
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier && event->key() == Qt::Key_Space) {
    if (ControlAdapter* adapter = ControlAdapter::Of(form))
      ShowSystemMenu(form, adapter->Widget()->mapToGlobal(QPoint(0, 0)));
    // Used up even when the form has no adapter, so Alt+Space does not go on to the focused
    // control.
    return true;
  }
  // Alt with a letter or digit ends here whatever RunMnemonic answers: without a match the result
  // is false and KeyPress is not called. Other combinations, such as Alt+F4, fall through.
  if (mods == Qt::AltModifier) {
    auto vk = VirtualKey(event);
    if (vk && ((*vk >= 'A' && *vk <= 'Z') || (*vk >= '0' && *vk <= '9')))
      return RunMnemonic(form, static_cast<char>(*vk));
  }
  auto vk = VirtualKey(event);
  if (!vk) return false;
  if (mods == Qt::NoModifier && MoveInRadioGroup(form, *vk)) return true;
  vcl::ui::KeyPress(form, *vk, ShiftState(event->modifiers()));
  return true;
}

bool RouteTab(vcl::TControl* control, QEvent* event) {
  // The type is checked before the cast, which is valid only for key events.
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  return KeyPressed(control, key);
}

bool MoveInRadioGroup(vcl::TForm* form, WORD key) {
  auto* current = dynamic_cast<vcl::TRadioButton*>(form->ActiveControl());
  if (!current || !current->Parent()) return false;
  int step = (key == vcl::VK_DOWN || key == vcl::VK_RIGHT) ? 1 : (key == vcl::VK_UP || key == vcl::VK_LEFT) ? -1 : 0;
  if (step == 0) return false;
  // The radio buttons of the same parent, in tab order, are one group.
  std::vector<vcl::TRadioButton*> group;
  // Buttons that cannot take input are left out, so the arrows step over them.
  for (vcl::TWinControl* c : current->Parent()->TabList())
    if (auto* radio = dynamic_cast<vcl::TRadioButton*>(c); radio && vcl::ui::CanInteract(radio)) group.push_back(radio);
  auto it = std::find(group.begin(), group.end(), current);
  // The focused button is missing from the group when it cannot interact itself. Then, as with a
  // group of one, KeyPressed hands the arrow to the focused control instead.
  if (group.size() < 2 || it == group.end()) return false;
  auto index = static_cast<std::ptrdiff_t>(it - group.begin());
  auto count = static_cast<std::ptrdiff_t>(group.size());
  // Adding count before the remainder wraps the move at both ends: with three buttons, up from
  // index 0 gives (0 - 1 + 3) % 3 = 2, and down from index 2 gives (2 + 1 + 3) % 3 = 0.
  vcl::TRadioButton* next = group[static_cast<std::size_t>((index + step + count) % count)];
  // As in a dialog: the arrow moves the focus and checks the button it reaches.
  vcl::ui::Click(next);
  return true;
}

void ContextMenu(vcl::TControl* control, QPoint global) {
  for (vcl::TControl* c = control; c; c = c->Parent()) {
    vcl::TPopupMenu* menu = c->PopupMenu();
    // The nearest menu with AutoPopup wins; one without it does not stop the climb to the parents.
    if (menu && menu->AutoPopup()) {
      // The component is the control that was clicked, even when the menu belongs to one of its
      // parents.
      menu->SetPopupComponent(control);
      HWND owner = nullptr;
      if (vcl::TForm* form = control->ParentForm()) owner = form->Handle();
      menu->Popup(global.x(), global.y(), owner);
      return;
    }
  }
  ControlAdapter* adapter = ControlAdapter::Of(control);
  vcl::TForm* form = control->ParentForm();
  if (adapter && adapter->OffersSystemMenu() && form && vcl::ui::CanInteract(form)) ShowSystemMenu(form, global);
}

}  // namespace nuvrel::qt
