// TEdit: a one-line text field. Every change of Text, from code or typed,
// raises OnChange (nothing when the text stays the same).
#pragma once

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  bool TakesFocusOnClick() const override { return true; }
  void SetCaption(const std::string& text) override;
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int value) { max_length_ = value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle value);
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool value) { auto_select_ = value; }
  void SelectAll() {}

  // The user typed `text` in place of the whole content (MaxLength applies).
  void UserSetText(const std::string& text);
  bool KeyPress(char& key) override;

  TNotifyEvent OnChange;

 private:
  int max_length_ = 0;
  bool read_only_ = false;
  TBorderStyle border_style_ = bsSingle;
  bool auto_select_ = true;
};

}  // namespace nuvrel::vcl
