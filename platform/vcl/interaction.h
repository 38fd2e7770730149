// The user's input, one function per kind of action. Tests and the Qt
// presentation both drive the model only through these, so a click in Qt and
// a click in a test run the same code in the same order.
//
// Every function checks that the control can take input (it is showing, it
// and its parents are enabled, and its form is not disabled by a modal
// dialog), returns false without doing anything otherwise, and hands an
// exception escaping a handler to Application->HandleException, as the
// platform's message loop does. Coordinates are inside the control.
#pragma once

#include <functional>
#include <vector>

#include "vcl/types.h"

namespace nuvrel::vcl {
class TControl;
class TWinControl;
class TForm;
class TEdit;
class TComboBox;
class TTrackBar;
class TPageControl;
class TScrollBox;
}  // namespace nuvrel::vcl

namespace nuvrel::vcl::ui {

// Whether the control takes user input now.
bool CanInteract(const TControl* control);

// Press and release the left button in the middle of the control (focusing
// it first when it can take the focus).
bool Click(TControl* control);
// Press, release, then the double-click press and release.
bool DblClick(TControl* control);

// The mouse. The control that got a button keeps receiving moves and the
// release until all buttons are up ("capture"); moves and releases given for
// another control are translated into the capturing control's coordinates.
// A release inside the control that got the press is a click.
bool MouseDown(TControl* control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
bool MouseMove(TControl* control, int x, int y, TShiftState shift = {});
bool MouseUp(TControl* control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
// The control holding the mouse capture, or nullptr.
TControl* CaptureControl();

// Moves the input focus to the control (OnExit of the one that had it, then
// OnEnter), scrolling it into view first inside a scroll box, as Tab does.
bool Focus(TWinControl* control);
// Types `text` into the edit in place of its content (focusing it first).
bool TypeText(TEdit* edit, const std::string& text);
// Picks entry `index` of the combo box list.
bool PickItem(TComboBox* combo, int index);
// Drags the track bar's thumb to `position`.
bool MoveTrackBar(TTrackBar* bar, int position);
// Sets a track bar or a slider with TAccessibleRange to `value` as a person
// moving it does (what a screen reader's "set value" is); false for a level.
bool SetValue(TControl* control, int value);
// Clicks the tab of page `index`.
bool ChooseTab(TPageControl* pages, int index);
// Scrolls the scroll box horizontally to `position` (clamped).
bool ScrollHorizontally(TScrollBox* box, int position);

// A key on the focused control of the form (the form itself when none):
// Enter clicks the Default button, Escape the Cancel button, Space clicks a
// focused button, check box or radio button, Tab moves the focus. With ssAlt,
// a letter presses the control whose caption has it as mnemonic ("&Ok").
// A focused speed button takes Space as a click of the mouse.
bool KeyPress(TForm* form, WORD key, TShiftState shift = {});
// The form's tab stops in the order Tab visits them: within each container
// its windowed controls in tab order, each followed by what it holds, and its
// speed buttons merged in by place (top to bottom, left to right); then
// group by group (TControl::TabGroup), each keeping that order.
std::vector<TControl*> TabOrder(TForm* form);

// The window frame: choosing a system-menu entry (sends WM_SYSCOMMAND),
// dragging the frame to a new outer size (WM_GETMINMAXINFO limits apply),
// moving the window, and the close box.
bool ChooseSystemMenu(TForm* form, UINT command);
bool ResizeWindow(TForm* form, int width, int height);
bool MoveWindow(TForm* form, int left, int top);
bool CloseWindow(TForm* form);
// The user switched to this form (or away from the application: nullptr).
bool ActivateWindow(TForm* form);

// Queues an action into the message loop, for example a click that a modal
// dialog's nested loop will handle.
void Later(std::function<void()> action);

// Resets the mouse capture (tests that abandon a drag).
void ResetInput();

}  // namespace nuvrel::vcl::ui
