/*
 * Plays user input into the controls: mouse, keys, focus, values and window commands. CanInteract
 * decides whether a control may receive input, and Run then passes the action to the application's
 * Guard. The mouse functions share one capture: the first press stores its target, and moves and
 * releases go there until the last button is up. Because Run returns true even after a guarded
 * exception, true generally means that the input was delivered, not that the handlers succeeded.
 */
#include "vcl/interaction.h"

#include "vcl/label.h"
#include "vcl/accessible.h"
#include "vcl/rangecontrol.h"
#include "vcl/sysutils.h"

#include "user/menus.h"
#include "user/messages.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/pagecontrol.h"
#include "vcl/radiobutton.h"
#include "vcl/scrollbox.h"
#include "vcl/speedbutton.h"
#include "vcl/trackbar.h"

namespace nuvrel::vcl::ui {
namespace {

// A null control means no capture. The buttons are those held down now; pressed_inside is set by
// the first press alone and is true only if that was the left button.
struct Capture {
  TControl* control = nullptr;
  TShiftState buttons;
  bool pressed_inside = false;
};

Capture& TheCapture() {
  static Capture capture;
  return capture;
}

TShiftStateFlag ButtonFlag(TMouseButton button) {
  return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

// Runs one user action as the message loop would: exceptions go to the general error display.
bool Run(TControl* control, const std::function<void()>& action) {
  Application->Guard(control, action);
  return true;
}

void FocusOnClick(TControl* control) {
  auto* win = dynamic_cast<TWinControl*>(control);
  if (win && win->TakesFocusOnClick() && win->CanFocus()) win->SetFocus();
}

// A point of `from` in the coordinates of `to`.
TPoint Translate(TControl* from, TControl* to, int x, int y) {
  // The way leads over screen coordinates: with `from` at (100, 50) and `to` at (80, 40), the
  // point (5, 5) becomes (25, 15).
  if (from == to) return {x, y};
  return to->ScreenToClient(from->ClientToScreen({x, y}));
}

}  // namespace

// Null, a control being destroyed, and one without a parent form are refused. The form is also
// checked on its own, so a disabled form blocks everything on it.
bool CanInteract(const TControl* control) {
  if (!control || control->Destroying() || !control->Showing() || !control->EnabledInTree()) return false;
  TForm* form = control->ParentForm();
  return form != nullptr && form->Enabled();
}

TControl* CaptureControl() { return TheCapture().control; }

// Forgets the held buttons without sending any release event.
void ResetInput() { TheCapture() = Capture{}; }

bool MouseDown(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  Capture& capture = TheCapture();
  // During a capture the passed control only gives the origin of the coordinates, and the target
  // is not checked again with CanInteract.
  TControl* target = capture.control ? capture.control : control;
  if (!capture.control && !CanInteract(control)) return false;
  TPoint p = Translate(control, target, x, y);
  if (!capture.control) {
    capture.control = target;
    // If the right button goes down first and the left one joins it, this stays false and
    // releasing the left button does not click.
    capture.pressed_inside = button == mbLeft;
  }
  // Added before the action runs, so the handler finds the pressed button in its shift state.
  capture.buttons.Include(ButtonFlag(button));
  return Run(target, [&] {
    // The focus moves before the press is reported, so MouseDown handlers already see the new
    // focus.
    if (button == mbLeft) FocusOnClick(target);
    target->MouseDown(button, shift + capture.buttons, p.X, p.Y);
  });
}

bool MouseMove(TControl* control, int x, int y, TShiftState shift) {
  Capture& capture = TheCapture();
  TControl* target = capture.control ? capture.control : control;
  if (!capture.control && !CanInteract(control)) return false;
  TPoint p = Translate(control, target, x, y);
  return Run(target, [&] { target->MouseMove(shift + capture.buttons, p.X, p.Y); });
}

bool MouseUp(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  Capture& capture = TheCapture();
  TControl* target = capture.control ? capture.control : control;
  if (!capture.control && !CanInteract(control)) return false;
  TPoint p = Translate(control, target, x, y);
  // Decided before the capture is cleared, since pressed_inside is lost with it. A release outside
  // the client area, or on a target disabled since the press, gives no click.
  bool clicked = button == mbLeft && capture.pressed_inside && target->ClientRect().Contains(p) &&
                 target->ClicksOnRelease() && CanInteract(target);
  capture.buttons.Exclude(ButtonFlag(button));
  // Cleared before the handlers run, so input that a Click handler starts itself does not go to
  // the old target.
  if (capture.buttons.Empty()) capture = Capture{};
  return Run(target, [&] {
    // The platform's order: the click, then the release event.
    if (clicked) target->Click();
    target->MouseUp(button, shift, p.X, p.Y);
  });
}

// Presses and releases in the middle: a client area of 75 by 25 is hit at (37, 12). The press may
// disable the control; the result is true all the same.
bool Click(TControl* control) {
  if (!CanInteract(control)) return false;
  int x = control->ClientWidth() / 2, y = control->ClientHeight() / 2;
  MouseDown(control, x, y);
  MouseUp(control, x, y);
  return true;
}

bool DblClick(TControl* control) {
  if (!Click(control)) return false;
  // The first click may have hidden or disabled the control. The double click is then left out,
  // but the single click was delivered, hence true.
  if (!CanInteract(control)) return true;
  int x = control->ClientWidth() / 2, y = control->ClientHeight() / 2;
  Run(control, [&] {
    control->DblClick();
    // The second press and release go straight to the control, outside the capture, with ssDouble
    // marking the press.
    control->MouseDown(mbLeft, {ssLeft, ssDouble}, x, y);
    control->MouseUp(mbLeft, {}, x, y);
  });
  return true;
}

bool Focus(TWinControl* control) {
  if (!CanInteract(control) || !control->CanFocus()) return false;
  return Run(control, [&] {
    ScrollInView(control);
    control->SetFocus();
  });
}

bool TypeText(TEdit* edit, const std::string& text) {
  if (!CanInteract(edit)) return false;
  return Run(edit, [&] {
    edit->SetFocus();
    edit->UserSetText(text);
  });
}

bool PickItem(TComboBox* combo, int index) {
  // Only existing items can be picked; an index of -1 does not clear the selection.
  if (!CanInteract(combo) || index < 0 || index >= combo->Items()->Count()) return false;
  return Run(combo, [&] {
    combo->SetFocus();
    combo->UserSelect(index);
  });
}

bool MoveTrackBar(TTrackBar* bar, int position) {
  if (!CanInteract(bar)) return false;
  return Run(bar, [&] {
    bar->SetFocus();
    bar->UserSetPosition(position);
  });
}

bool SetValue(TControl* control, int value) {
  if (!CanInteract(control)) return false;
  // Track bars are tried first so that the change takes the same path as MoveTrackBar, though
  // without moving the focus.
  if (auto* bar = dynamic_cast<TTrackBar*>(control)) return Run(bar, [&] { bar->UserSetPosition(value); });
  auto* range = dynamic_cast<TAccessibleRange*>(control);
  // Controls without a range are refused, as are those whose AccessibleLevel() is true.
  if (!range || range->AccessibleLevel()) return false;
  return Run(control, [&] { range->AccessibleSetValue(value); });
}

bool ChooseTab(TPageControl* pages, int index) {
  if (!CanInteract(pages) || index < 0 || index >= pages->PageCount()) return false;
  // Stays false when UserSelectPage throws, because Guard ends the action before the assignment.
  bool chosen = false;
  Run(pages, [&] { chosen = pages->UserSelectPage(index); });
  return chosen;
}

bool ScrollHorizontally(TScrollBox* box, int position) {
  if (!CanInteract(box)) return false;
  return Run(box, [&] { box->HorzScrollBar()->SetPosition(position); });
}

namespace {
// The control whose caption has `letter` as its mnemonic, searched over the
// showing and enabled controls of the form in child order.
TControl* FindMnemonic(TWinControl* parent, char letter) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Skipping here also skips everything inside a hidden or disabled container.
    if (!c->Visible() || !c->Enabled()) continue;
    bool labelled = dynamic_cast<TButtonControl*>(c) || dynamic_cast<TLabel*>(c);
    // The first match in depth-first order wins, so a second control with the same letter is not
    // reached.
    if (labelled && HotkeyOf(c->Caption()) == letter) return c;
    if (auto* win = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindMnemonic(win, letter)) return found;
  }
  return nullptr;
}
}  // namespace

namespace {
bool IsGraphicTabStop(TControl* c) {
  auto* button = dynamic_cast<TSpeedButton*>(c);
  return button && button->TabStop() && button->Visible() && button->Enabled();
}

// Reading order of two places: top to bottom, then left to right.
bool ReadsBefore(const TControl* a, const TControl* b) {
  // Top 10, Left 50 comes before Top 12, Left 5: two pixels of height already outweigh the column.
  return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
}

// The form's tab stops in order: within each parent its windowed children in
// tab order, each followed by what it holds, with the windowless tab stops
// (speed buttons) merged in by their place.
void CollectTabStops(TWinControl* parent, std::vector<TControl*>& order) {
  std::vector<TControl*> graphics;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (IsGraphicTabStop(parent->Controls(i))) graphics.push_back(parent->Controls(i));
  // Stable, so speed buttons at the same place keep their child order.
  std::stable_sort(graphics.begin(), graphics.end(), ReadsBefore);
  auto next_graphic = graphics.begin();
  // Speed buttons that read before a windowed child go ahead of it: with children at Top 10 and 40
  // and a speed button at 20, the order is 10, 20, 40. The windowed children themselves are not
  // sorted by place.
  for (TWinControl* c : parent->TabList()) {
    if (!c->Visible() || !c->Enabled()) continue;
    while (next_graphic != graphics.end() && ReadsBefore(*next_graphic, c)) order.push_back(*next_graphic++);
    // A container that is no tab stop itself is still searched for tab stops inside it.
    if (c->TabStop() && c->CanFocus()) order.push_back(c);
    CollectTabStops(c, order);
  }
  // What is left reads after the last usable windowed child.
  order.insert(order.end(), next_graphic, graphics.end());
}


// The nearest group other than 0 on the way up counts: an edit with 0 on a panel with 2 belongs to
// group 2.
int EffectiveTabGroup(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c->TabGroup() != 0) return c->TabGroup();
  return 0;
}
}  // namespace

std::vector<TControl*> TabOrder(TForm* form) {
  std::vector<TControl*> order;
  CollectTabStops(form, order);
  // Lower groups come first, and controls without a group count as 0. The stable sort keeps the
  // collected order within a group.
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    return EffectiveTabGroup(a) < EffectiveTabGroup(b);
  });
  return order;
}

// A key is offered in a fixed order: Space to a focused speed button, Alt with a letter to the
// mnemonics, then the form's preview and the active control. Only if neither KeyDown takes it do
// Return, Escape, Tab and finally plain characters get their meaning.
bool KeyPress(TForm* form, WORD key, TShiftState shift) {
  if (!CanInteract(form)) return false;
  if (TControl* graphic = form->FocusedGraphic(); graphic && key == VK_SPACE && shift.Empty()) {
    // Space presses a focused speed button as the mouse does.
    return Click(graphic);
  }
  if (shift.Contains(ssAlt) && key >= 'A' && key <= 'Z') {
    // Alt and a mnemonic: a button, box or radio button is pressed; a label
    // hands the focus to its FocusControl.
    TControl* target = FindMnemonic(form, static_cast<char>(key));
    if (!target) return false;
    return Run(form, [&] {
      if (auto* label = dynamic_cast<TLabel*>(target)) {
        // A label without a usable FocusControl still uses up the key, and the result is true.
        if (label->FocusControl() && label->FocusControl()->CanFocus()) label->FocusControl()->SetFocus();
        return;
      }
      // FindMnemonic returns only labels and button controls, and labels were dealt with above.
      auto* button = static_cast<TWinControl*>(target);
      if (button->CanFocus()) button->SetFocus();
      button->Click();
    });
  }
  return Run(form, [&] {
    WORD k = key;
    if (form->KeyPreview() && form->KeyDown(k, shift)) return;
    // Read after the form's KeyDown, which may have moved the focus.
    TWinControl* target = form->ActiveControl();
    if (target && target->KeyDown(k, shift)) return;
    if (k == VK_RETURN) {
      if (TButton* button = form->DefaultButton()) button->Click();
    } else if (k == VK_ESCAPE) {
      if (TButton* button = form->CancelButton()) button->Click();
    } else if (k == VK_TAB) {
      // The next control in tab order over the whole form.
      std::vector<TControl*> order = TabOrder(form);
      if (order.empty()) return;
      // A focused speed button takes precedence over the active control as the starting point.
      TControl* current = form->FocusedGraphic() ? form->FocusedGraphic() : target;
      std::size_t i = 0;
      while (i < order.size() && order[i] != current) ++i;
      // With three stops, Tab from index 2 wraps to 0 and Shift+Tab from 0 wraps to 2. If the
      // current control is not in the list, i is 3: Tab starts at 0, Shift+Tab at 2.
      std::size_t next = shift.Contains(ssShift) ? (i == 0 || i == order.size() ? order.size() - 1 : i - 1)
                                                 : (i + 1 >= order.size() ? 0 : i + 1);
      // The keyboard's focus shows: a scroll box brings the control into view first.
      ScrollInView(order[next]);
      if (auto* win = dynamic_cast<TWinControl*>(order[next]))
        form->FocusControl(win);
      else
        form->FocusGraphic(order[next]);
    } else if (target && k >= ' ' && k < 0x7F) {
      // Only printable ASCII, from space to 0x7E, arrives here, so the narrowing loses nothing.
      char c = static_cast<char>(k);
      target->KeyPress(c);
    }
  });
}

bool ChooseSystemMenu(TForm* form, UINT command) {
  if (!CanInteract(form)) return false;
  nuvrel::user::SystemMenuChosen(form->Handle(), command);
  return true;
}

bool ResizeWindow(TForm* form, int width, int height) {
  if (!CanInteract(form)) return false;
  return Run(form, [&] { form->SetBounds(form->Left(), form->Top(), width, height); });
}

bool MoveWindow(TForm* form, int left, int top) {
  if (!CanInteract(form)) return false;
  return Run(form, [&] { form->SetBounds(left, top, form->Width(), form->Height()); });
}

bool CloseWindow(TForm* form) {
  if (!CanInteract(form)) return false;
  // Takes the same message as the window's own close command. True says that it was sent, not that
  // the form has closed.
  SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

bool ActivateWindow(TForm* form) {
  // Null stands for leaving the application: the active form is deactivated first, then the
  // application itself.
  if (!form) {
    if (TForm* active = Screen->ActiveForm()) active->Deactivate();
    Application->SetActive(false);
    return true;
  }
  if (!CanInteract(form)) return false;
  return Run(form, [&] { form->Activate(); });
}

void Later(std::function<void()> action) { Application->QueueCall(std::move(action)); }

}  // namespace nuvrel::vcl::ui
