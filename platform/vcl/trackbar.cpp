/*
 * Turns keys and thumb moves into calls of SetPosition on the range base class, which calls back
 * PositionChanged to raise OnChange. The other setters store a value and report a Range or Style
 * change, but only if it differs.
 */
#include "vcl/trackbar.h"

namespace nuvrel::vcl {

TTrackBar::TTrackBar(TComponent* owner) : TRangeControl(owner, 10) {
  SetBoundsDirect(0, 0, 150, 45);
  SetTabStop(true);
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

void TTrackBar::PositionChanged() { Fire(OnChange, this); }

void TTrackBar::UserSetPosition(int position) { SetPosition(position); }

bool TTrackBar::KeyDown(WORD& key, TShiftState shift) {
  // The base class sees the key first; if it handles it, the slider does not move.
  if (TWinControl::KeyDown(key, shift)) return true;
  // Right and down move towards Max, as the platform's slider does.
  if (key == VK_RIGHT || key == VK_DOWN) {
    SetPosition(Position() + line_size_);
    // The key counts as handled even at Max, where the position cannot move further.
    return true;
  }
  if (key == VK_LEFT || key == VK_UP) {
    SetPosition(Position() - line_size_);
    return true;
  }
  // Page Up and Home towards Min, Page Down and End towards Max.
  if (key == VK_PRIOR || key == VK_NEXT) {
    // With the initial page size of 2, Page Down goes from 5 to 7 and Page Up from 5 to 3, within
    // Min..Max.
    SetPosition(Position() + (key == VK_NEXT ? page_size_ : -page_size_));
    return true;
  }
  if (key == VK_HOME || key == VK_END) {
    SetPosition(key == VK_HOME ? Min() : Max());
    return true;
  }
  return false;
}

}  // namespace nuvrel::vcl
