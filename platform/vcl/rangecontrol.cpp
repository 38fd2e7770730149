/*
 * Keeps a position inside a range whose two ends can move, and turns the space bar into a click
 * for buttons. Outside loading, a setter that crosses the other end drags it along, then Clamp
 * pulls the position in.
 */
#include "vcl/rangecontrol.h"

#include <algorithm>

namespace nuvrel::vcl {

void TRangeControl::Clamp() {
  if (Loading()) return;
  int clamped = std::clamp(position_, min_, std::max(min_, max_));
  if (clamped == position_) return;
  position_ = clamped;
  Changed(Property::Position);
  PositionChanged();
}

void TRangeControl::SetMin(int value) {
  if (value == min_) return;
  min_ = value;
  // With Max 100, SetMin(150) lifts Max to 150, and Clamp then moves a position of 20 to 150.
  if (!Loading() && max_ < min_) max_ = min_;
  Changed(Property::Range);
  Clamp();
}

void TRangeControl::SetMax(int value) {
  if (value == max_) return;
  max_ = value;
  if (!Loading() && min_ > max_) min_ = max_;
  Changed(Property::Range);
  Clamp();
}

void TRangeControl::SetPosition(int value) {
  if (!Loading()) value = std::clamp(value, min_, std::max(min_, max_));
  if (value == position_) return;
  position_ = value;
  Changed(Property::Position);
  if (!Loading()) PositionChanged();
}

void TRangeControl::Loaded() {
  TWinControl::Loaded();
  if (max_ < min_) max_ = min_;
  position_ = std::clamp(position_, min_, max_);
}

bool TButtonControl::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  if (key != VK_SPACE) return false;
  Click();
  return true;
}

}  // namespace nuvrel::vcl
