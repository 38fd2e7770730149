// TRangeControl: the Min/Max/Position logic that the track bar and the
// progress bar share. Position stays inside Min..Max (a shrinking range moves
// it); while the form data is read, values are stored as they come and put in
// range once everything is read.
#pragma once

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TRangeControl : public TWinControl {
 public:
  explicit TRangeControl(TComponent* owner, int max) : TWinControl(owner), max_(max) {}
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  void SetPosition(int value);

 protected:
  // Position changed (not while loading); the track bar raises OnChange.
  virtual void PositionChanged() {}
  void Loaded() override;

 private:
  void Clamp();
  int min_ = 0;
  int max_;
  int position_ = 0;
};

// TButtonControl: the base of push buttons, check boxes and radio buttons,
// which take the focus when pressed and are clicked by the space bar.
class TButtonControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool TakesFocusOnClick() const override { return true; }
  bool KeyDown(WORD& key, TShiftState shift) override;
};

}  // namespace nuvrel::vcl
