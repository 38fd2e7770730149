/*
 * Keeps the box's state and sends changes from code and from clicks through SetState, which
 * reports them.
 */
#include "vcl/checkbox.h"

namespace nuvrel::vcl {

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  SetBoundsDirect(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  Changed(Property::Checked);
  // The qualified call skips this class's Click, which would toggle again.
  TButtonControl::Click();
}

void TCheckBox::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(Property::Alignment);
}

// With grayed allowed the cycle is unchecked, grayed, checked, unchecked. A grayed box goes to
// checked even when grayed is not allowed.
void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(allow_grayed_ ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCheckBox::Click() {
  if (!EventsEnabled()) return;
  Toggle();
}

}  // namespace nuvrel::vcl
