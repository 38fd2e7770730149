// TLabel: static text, sized to its caption when AutoSize is on.
#pragma once

#include "vcl/control.h"

namespace nuvrel::vcl {

class TWinControl;

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool value);
  // The control that a mnemonic of the caption focuses.
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);

  // The text as shown: mnemonic markers removed when ShowAccelChar is on.
  std::string DisplayText() const;
  void SetCaption(const std::string& caption) override;
  void SetAutoSize(bool value) override;

 protected:
  // AutoSize: width and height of the text (word-wrapped lines keep the width).
  void AdjustSize() override;
  void FontChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool transparent_ = false;
  bool word_wrap_ = false;
  bool show_accel_char_ = true;
  TWinControl* focus_control_ = nullptr;
};

}  // namespace nuvrel::vcl
