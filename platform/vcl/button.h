// TButton: a push button. A click sets the form's ModalResult to the button's
// own (when not mrNone) and raises OnClick. Enter on a form clicks its Default
// button, Escape its Cancel button.
#pragma once

#include "vcl/rangecontrol.h"

namespace nuvrel::vcl {

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value);
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult value) { modal_result_ = value; }

  void Click() override;
  bool KeyDown(WORD& key, TShiftState shift) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modal_result_ = mrNone;
};

}  // namespace nuvrel::vcl
