/*
 * Starts the bar with a maximum of 100 and reports orientation as a Range change and smoothness as
 * Style, each only on real changes.
 */
#include "vcl/progressbar.h"

namespace nuvrel::vcl {

TProgressBar::TProgressBar(TComponent* owner) : TRangeControl(owner, 100) { SetBoundsDirect(0, 0, 150, 16); }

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

}  // namespace nuvrel::vcl
