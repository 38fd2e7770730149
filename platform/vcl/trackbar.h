// TTrackBar: a slider. Position is kept inside Min..Max; a change of Position,
// from code or by the user, raises OnChange (nothing when it stays the same).
#pragma once

#include "vcl/rangecontrol.h"

namespace nuvrel::vcl {

class TTrackBar : public TRangeControl {
 public:
  explicit TTrackBar(TComponent* owner);
  bool TakesFocusOnClick() const override { return true; }
  int PageSize() const { return page_size_; }
  void SetPageSize(int value);
  int LineSize() const { return line_size_; }
  void SetLineSize(int value) { line_size_ = value; }
  int Frequency() const { return frequency_; }
  void SetFrequency(int value);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation value);
  TTickMark TickMarks() const { return tick_marks_; }
  void SetTickMarks(TTickMark value);
  TTickStyle TickStyle() const { return tick_style_; }
  void SetTickStyle(TTickStyle value);

  // The user moved the thumb to `position` (clamped).
  void UserSetPosition(int position);
  bool KeyDown(WORD& key, TShiftState shift) override;

  TNotifyEvent OnChange;

 protected:
  void PositionChanged() override;

 private:
  int page_size_ = 2;
  int line_size_ = 1;
  int frequency_ = 1;
  TTrackBarOrientation orientation_ = trHorizontal;
  TTickMark tick_marks_ = tmBottomRight;
  TTickStyle tick_style_ = tsAuto;
};

}  // namespace nuvrel::vcl
