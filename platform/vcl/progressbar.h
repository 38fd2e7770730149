// TProgressBar: Position is kept inside Min..Max.
#pragma once

#include "vcl/rangecontrol.h"

namespace nuvrel::vcl {

class TProgressBar : public TRangeControl {
 public:
  explicit TProgressBar(TComponent* owner);
  int Step() const { return step_; }
  void SetStep(int value) { step_ = value; }
  // SetPosition clamps the sum once loading is over, so the bar stops at the end and does not
  // wrap: at 95 of 0..100 with step 10 it lands on 100, and further steps change and notify
  // nothing.
  void StepIt() { SetPosition(Position() + step_); }
  void StepBy(int delta) { SetPosition(Position() + delta); }
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation value);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value);

 private:
  int step_ = 10;
  TProgressBarOrientation orientation_ = pbHorizontal;
  bool smooth_ = false;
};

}  // namespace nuvrel::vcl
