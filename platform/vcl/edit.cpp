/*
 * Keeps the text of a one-line field. Typed characters go through UserSetText, which applies the
 * read-only flag and the length limit, and then, like text set from code, through SetCaption,
 * which raises OnChange only when the text differs.
 */
#include "vcl/edit.h"

namespace nuvrel::vcl {

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBoundsDirect(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

void TEdit::SetCaption(const std::string& text) {
  if (text == Text()) return;
  SetCaptionAsIs(text);  // the user's data, never translated
  Fire(OnChange, this);
}

void TEdit::SetReadOnly(bool value) {
  if (value == read_only_) return;
  read_only_ = value;
  Changed(Property::Style);
}

void TEdit::SetBorderStyle(TBorderStyle value) {
  if (value == border_style_) return;
  border_style_ = value;
  Changed(Property::Bevel);
}

void TEdit::UserSetText(const std::string& text) {
  if (read_only_) return;
  std::string value = text;
  // A limit of 0 means none; with a limit of 3, "abcd" is cut to "abc".
  if (max_length_ > 0 && static_cast<int>(value.size()) > max_length_) value.resize(static_cast<std::size_t>(max_length_));
  SetCaption(value);
}

bool TEdit::KeyPress(char& key) {
  if (TWinControl::KeyPress(key)) return true;
  if (read_only_) return false;
  if (key == '\b') {
    std::string text = Text();
    if (!text.empty()) {
      // Remove one UTF-8 character.
      std::size_t n = text.size() - 1;
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
      // For an ending C3 BC the loop steps back over BC to C3, so both bytes go.
      text.resize(n);
      SetCaption(text);
    }
    return true;
  }
  if (static_cast<unsigned char>(key) >= ' ') {
    UserSetText(Text() + key);
    return true;
  }
  return false;
}

}  // namespace nuvrel::vcl
