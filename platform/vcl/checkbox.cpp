#include "vcl/checkbox.h"

namespace nuvrel::vcl {

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBoundsDirect(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  Changed(Property::Checked);
  TWinControl::Click();
}

void TCheckBox::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(Property::Alignment);
}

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

bool TCheckBox::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  if (key == VK_SPACE) {
    Click();
    return true;
  }
  return false;
}

}  // namespace nuvrel::vcl
