// TCheckBox. Changing the state, from code or by a click, raises OnClick once
// per change (never while loading). A user's click toggles the box.
#pragma once

#include "vcl/rangecontrol.h"

namespace nuvrel::vcl {

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return allow_grayed_; }
  void SetAllowGrayed(bool value) { allow_grayed_ = value; }
  // Side of the text: taRightJustify (default) puts the text right of the box.
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);

  // Unchecked -> checked (-> grayed when allowed) -> unchecked.
  virtual void Toggle();
  // The user's click: toggles, and the change raises OnClick.
  void Click() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allow_grayed_ = false;
  TLeftRight alignment_ = taRightJustify;
};

}  // namespace nuvrel::vcl
