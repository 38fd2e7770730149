// The user's mouse and keys, from Qt's events to the model's interaction
// functions (vcl/interaction.h) — the same functions the tests call.
#pragma once

#include <QPoint>
#include <optional>

#include "vcl/types.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace nuvrel::vcl {
class TControl;
class TForm;
}  // namespace nuvrel::vcl

namespace nuvrel::qt {

vcl::TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
std::optional<vcl::TMouseButton> MouseButton(Qt::MouseButton button);
// The Windows virtual-key code of a key, none for keys the windows do not use.
std::optional<WORD> VirtualKey(const QKeyEvent* event);

// Mouse events on the control's widget; `pos` is in the control's coordinates.
void MousePressed(vcl::TControl* control, const QMouseEvent* event, QPoint pos, bool double_click);
void MouseReleased(vcl::TControl* control, const QMouseEvent* event, QPoint pos);
void MouseMoved(vcl::TControl* control, const QMouseEvent* event, QPoint pos);

// A key on a control (or on the form itself): Alt+Space opens the system
// menu, Alt with a letter runs the caption mnemonic, other keys go to the
// form's focused control. Returns whether the key was used.
bool KeyPressed(vcl::TControl* control, const QKeyEvent* event);

// Tab and Shift+Tab reaching a widget go to the model's focus order (before
// Qt's own focus chain sees them); true when the event was one of them.
bool RouteTab(vcl::TControl* control, QEvent* event);

// Arrow keys on a focused radio button move to the next (or previous)
// radio button of its parent and check it, as in a dialog; false when the
// focused control is no radio button or the key no arrow.
bool MoveInRadioGroup(vcl::TForm* form, WORD key);

// The right click that the model did not take: the control's pop-up menu
// (or a parent's), else the form's system menu where the control offers it.
void ContextMenu(vcl::TControl* control, QPoint global);

}  // namespace nuvrel::qt
