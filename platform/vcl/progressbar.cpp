#include "vcl/progressbar.h"

#include <algorithm>

namespace nuvrel::vcl {

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBoundsDirect(0, 0, 150, 16); }

void TProgressBar::Clamp() {
  if (Loading()) return;
  int clamped = std::clamp(position_, min_, std::max(min_, max_));
  if (clamped == position_) return;
  position_ = clamped;
  Changed(Property::Position);
}

void TProgressBar::SetMin(int value) {
  if (value == min_) return;
  min_ = value;
  Changed(Property::Range);
  Clamp();
}

void TProgressBar::SetMax(int value) {
  if (value == max_) return;
  max_ = value;
  Changed(Property::Range);
  Clamp();
}

void TProgressBar::SetPosition(int value) {
  if (!Loading()) value = std::clamp(value, min_, std::max(min_, max_));
  if (value == position_) return;
  position_ = value;
  Changed(Property::Position);
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  Changed(Property::Range);
}

void TProgressBar::SetSmooth(bool value) {
  if (value == smooth_) return;
  smooth_ = value;
  Changed(Property::Style);
}

void TProgressBar::Loaded() {
  TWinControl::Loaded();
  position_ = std::clamp(position_, min_, std::max(min_, max_));
}

}  // namespace nuvrel::vcl
