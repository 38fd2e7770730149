/*
 * Keeps a text label's display settings and, with AutoSize on, fits its bounds to the text.
 * Settings that change the shown text or its line breaks lead to AdjustSize, which takes
 * DisplayText, splits it with Lines, measures the result in the current font and sets new bounds.
 */
#include "vcl/label.h"

#include "vcl/sysutils.h"
#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsDirect(0, 0, 65, 17);
  SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(Property::Alignment);
}

void TLabel::SetLayout(TTextLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Changed(Property::Alignment);
}

void TLabel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed(Property::Alignment);
}

void TLabel::SetWordWrap(bool value) {
  if (value == word_wrap_) return;
  word_wrap_ = value;
  Changed(Property::Alignment);
  AdjustSize();
}

void TLabel::SetShowAccelChar(bool value) {
  if (value == show_accel_char_) return;
  show_accel_char_ = value;
  Changed(Property::Caption);
  AdjustSize();
}

void TLabel::SetFocusControl(TWinControl* control) {
  // The free notification lets Notification clear the pointer when the target is removed, so it
  // does not dangle.
  if (focus_control_) RemoveFreeNotification(focus_control_);
  focus_control_ = control;
  if (control) FreeNotification(control);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focus_control_) focus_control_ = nullptr;
}

std::string TLabel::DisplayText() const { return show_accel_char_ ? StripHotkey(Caption()) : Caption(); }

void TLabel::SetCaption(const std::string& caption) { TGraphicControl::SetCaption(caption); }

void TLabel::SetAutoSize(bool value) { TGraphicControl::SetAutoSize(value); }

void TLabel::FontChanged() { TGraphicControl::FontChanged(); }

namespace {
// Lines of the text, broken at line breaks and, with a width, between words.
std::vector<std::string> Lines(const TFont& font, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t i = 0;
  auto flush = [&] {
    lines.push_back(current);
    current.clear();
  };
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      flush();
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n') ++end;
    if (end < text.size() && text[end] == ' ') ++end;
    std::string word = text.substr(i, end - i);
    // The blank after a word belongs to it, so joining words loses no spacing. A word wider than
    // the limit is not split: with `current` empty it is accepted as it is.
    if (width > 0 && !current.empty() && TextWidth(font, current + word) > width) flush();
    current += word;
    i = end;
  }
  // Added even when empty, so an empty caption still gets the height of one line.
  lines.push_back(current);
  return lines;
}
}  // namespace

void TLabel::AdjustSize() {
  if (!AutoSize() || Loading()) return;
  std::string text = DisplayText();
  auto lines = Lines(*Font(), text, word_wrap_ ? Width() : 0);
  int w = 0;
  for (const auto& line : lines) w = std::max(w, TextWidth(*Font(), line));
  int h = TextHeight(*Font()) * static_cast<int>(lines.size());
  if (word_wrap_) w = Width();
  // A right-aligned label keeps its right edge, a centred one its centre.
  int left = Left();
  // Width() is still the old width here, so this must come before SetBounds. With Left 100, old
  // width 65 and w 40, right alignment gives 125 (the edge stays at 165) and centring gives 100 +
  // 25 / 2 = 112.
  if (alignment_ == taRightJustify) left = Left() + Width() - w;
  if (alignment_ == taCenter) left = Left() + (Width() - w) / 2;
  SetBounds(left, Top(), w, h);
}

}  // namespace nuvrel::vcl
