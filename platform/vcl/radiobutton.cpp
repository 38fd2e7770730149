#include "vcl/radiobutton.h"

namespace nuvrel::vcl {

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBoundsDirect(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  // Only the checked button of a group is a tab stop.
  SetTabStop(value);
  Changed(Property::Checked);
  if (!value) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (!other || other == this || !other->checked_) continue;
      // Siblings go out quietly: their handlers do not run.
      other->checked_ = false;
      other->SetTabStop(false);
      other->Changed(Property::Checked);
    }
  }
  TButtonControl::Click();
}

void TRadioButton::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(Property::Alignment);
}

void TRadioButton::Click() {
  if (!EventsEnabled()) return;
  SetChecked(true);
}

}  // namespace nuvrel::vcl
