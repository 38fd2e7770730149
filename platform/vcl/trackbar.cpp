#include "vcl/trackbar.h"

#include <algorithm>

namespace nuvrel::vcl {

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
  SetBoundsDirect(0, 0, 150, 45);
  SetTabStop(true);
}

void TTrackBar::Clamp() {
  if (Loading()) return;
  int clamped = std::clamp(position_, min_, std::max(min_, max_));
  if (clamped != position_) {
    position_ = clamped;
    Changed(Property::Position);
    Fire(OnChange, this);
  }
}

void TTrackBar::SetMin(int value) {
  if (value == min_) return;
  min_ = value;
  if (!Loading() && max_ < min_) max_ = min_;
  Changed(Property::Range);
  Clamp();
}

void TTrackBar::SetMax(int value) {
  if (value == max_) return;
  max_ = value;
  if (!Loading() && min_ > max_) min_ = max_;
  Changed(Property::Range);
  Clamp();
}

void TTrackBar::SetPosition(int value) {
  if (!Loading()) value = std::clamp(value, min_, std::max(min_, max_));
  if (value == position_) return;
  position_ = value;
  Changed(Property::Position);
  Fire(OnChange, this);
}

void TTrackBar::SetPageSize(int value) {
  if (value == page_size_) return;
  page_size_ = value;
  Changed(Property::Range);
}

void TTrackBar::SetFrequency(int value) {
  if (value == frequency_) return;
  frequency_ = value;
  Changed(Property::Range);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  Changed(Property::Range);
}

void TTrackBar::SetTickMarks(TTickMark value) {
  if (value == tick_marks_) return;
  tick_marks_ = value;
  Changed(Property::Style);
}

void TTrackBar::SetTickStyle(TTickStyle value) {
  if (value == tick_style_) return;
  tick_style_ = value;
  Changed(Property::Style);
}

void TTrackBar::UserSetPosition(int position) { SetPosition(position); }

bool TTrackBar::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  // Right and down move towards Max, as the platform's slider does.
  if (key == VK_RIGHT || key == VK_DOWN) {
    SetPosition(position_ + line_size_);
    return true;
  }
  if (key == VK_LEFT || key == VK_UP) {
    SetPosition(position_ - line_size_);
    return true;
  }
  return false;
}

void TTrackBar::Loaded() {
  TWinControl::Loaded();
  if (max_ < min_) max_ = min_;
  position_ = std::clamp(position_, min_, max_);
}

}  // namespace nuvrel::vcl
