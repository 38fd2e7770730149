// TSlider: the vertical volume fader. The groove is the fader itself (a dark,
// 4-pixel-wide panel); the knob is a separate panel placed in the fader's
// parent on top of the groove, so that it can be wider than the groove. The
// knob's travel maps linearly onto Position between Min (bottom) and Max (top).
#pragma once

#include "vcl/accessible.h"
#include "vcl/bevel.h"
#include "vcl/checkbox.h"
#include "vcl/panel.h"

namespace nuvrel::components {

class TSlider : public vcl::TCustomPanel, public vcl::TAccessibleRange {
 public:
  explicit TSlider(vcl::TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  // Raises ERangeError "Wert für Position liegt außerhalb von Min und Max"
  // for a value outside Min..Max and changes nothing then.
  void SetPosition(int value);
  int BtnHeight() const { return btn_height_; }
  void SetBtnHeight(int value);
  int BtnWidth() const { return btn_width_; }
  void SetBtnWidth(int value);
  int MoveRestriction() const { return move_restriction_; }
  void SetMoveRestriction(int value);
  int Number() const { return number_; }
  void SetNumber(int value) { number_ = value; }
  vcl::TCheckBox* LinkCheck() const { return link_check_; }
  void SetLinkCheck(vcl::TCheckBox* value);

  // Puts the knob at fraction x (0..1) of its travel, rounds Position to it
  // and raises OnChange. Does nothing while the form data is read.
  void SetFraction(double x);

  // The knob's state, for the owner and for tests.
  vcl::TPanel* Knob() const { return knob_; }
  vcl::TBevel* KnobMark() const { return knob_mark_; }
  // Pixels the knob's centre travels; 0 when MoveRestriction leaves no room.
  int Travel() const { return travel_; }
  // The knob's distance above its lowest place, 0..Travel.
  int Offset() const { return offset_; }
  double Fraction() const { return fraction_; }
  bool Placed() const { return placed_; }
  bool Dragging() const { return dragging_; }

  // The keyboard, as on the platform's vertical trackbar: Up/Left move the
  // knob up one pixel of its travel, Page Up a tenth of the travel, Home to
  // the top; Down/Right, Page Down and End the other way. Each key moves the
  // knob as a drag to the same place does (OnChange once).
  bool KeyDown(WORD& key, vcl::TShiftState shift) override;
  // The knob shows the fader's focus; the 4-pixel groove does not.
  bool ShowsFocus() const override { return false; }
  void DoEnter() override;
  void DoExit() override;

  // A slider from Min to Max; a value set there moves the knob to that
  // value's place, as a drag there does.
  int AccessibleValue() const override { return position_; }
  int AccessibleMin() const override { return min_; }
  int AccessibleMax() const override { return max_; }
  bool AccessibleLevel() const override { return false; }
  void AccessibleSetValue(int value) override;

  vcl::TNotifyEvent OnChange;

 protected:
  void Loaded() override;
  void Paint() override;
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  [[noreturn]] static void RangeError();
  double PositionFraction() const;
  void UpdateTravel();
  int KnobLeft() const;
  int KnobTop() const;
  void MoveKnobVertically();
  void MoveKnobHorizontally();
  void PlaceKnob();
  void SliderResize();
  void KnobMouseDown(int y);
  void KnobMouseMove(int y);
  void MoveKnobTo(int offset);

  vcl::TPanel* knob_ = nullptr;
  vcl::TBevel* knob_mark_ = nullptr;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int btn_height_ = 14;
  int btn_width_ = 24;
  int move_restriction_ = 4;
  int number_ = 0;
  vcl::TCheckBox* link_check_ = nullptr;
  int travel_ = 0;
  int offset_ = 0;
  double fraction_ = 0;
  bool placed_ = false;
  bool dragging_ = false;
  int drag_anchor_y_ = 0;
};

}  // namespace nuvrel::components
