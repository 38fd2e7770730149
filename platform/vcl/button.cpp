/*
 * Turns a click or the Enter key into a modal result for the form, followed by the base class's
 * click.
 */
#include "vcl/button.h"

#include "vcl/form.h"

namespace nuvrel::vcl {

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  SetBoundsDirect(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  Changed(Property::Style);
}

void TButton::SetCancel(bool value) {
  if (value == cancel_) return;
  cancel_ = value;
  Changed(Property::Style);
}

void TButton::Click() {
  if (!EventsEnabled()) return;
  // The result is set before the base click, so an OnClick handler can still replace it.
  if (TForm* form = ParentForm(); form && modal_result_ != mrNone) form->SetModalResult(modal_result_);
  TButtonControl::Click();
}

// A key the base has handled does not click as well.
bool TButton::KeyDown(WORD& key, TShiftState shift) {
  if (TButtonControl::KeyDown(key, shift)) return true;
  // Enter on a focused push button clicks that button.
  if (key != VK_RETURN) return false;
  Click();
  return true;
}

}  // namespace nuvrel::vcl
