// TRadioButton. Checking it (from code or by a click) when it was unchecked
// unchecks the other radio buttons of the same parent without running their
// handlers, then raises its own OnClick. Unchecking raises nothing; a click on
// a checked button does nothing.
#pragma once

#include "vcl/rangecontrol.h"

namespace nuvrel::vcl {

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool value);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);

  void Click() override;

 private:
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
};

}  // namespace nuvrel::vcl
