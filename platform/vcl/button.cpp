#include "vcl/button.h"

#include "vcl/form.h"

namespace nuvrel::vcl {

TButton::TButton(TComponent* owner) : TWinControl(owner) {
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
  if (TForm* form = ParentForm(); form && modal_result_ != mrNone) form->SetModalResult(modal_result_);
  TWinControl::Click();
}

bool TButton::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  if (key == VK_SPACE || key == VK_RETURN) {
    Click();
    return true;
  }
  return false;
}

}  // namespace nuvrel::vcl
