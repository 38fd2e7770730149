/*
 * Turns drags, keys and property changes into a knob place along the groove and a Position.
 * SetFraction is where they meet: it derives position_ and offset_ from one fraction, moves the
 * knob and raises OnChange. Drags, keys and accessible values reach it through MoveKnobTo in
 * pixels, SetPosition through PositionFraction. A new height or MoveRestriction keeps fraction_
 * and recomputes offset_ without OnChange. The knob gets its parent only in PlaceKnob, called from
 * Loaded or else from the first Paint.
 */
#include "manager/components/slider.h"

#include <algorithm>

#include "manager/components/rounding.h"
#include "vcl/exceptions.h"

namespace nuvrel::components {

using namespace vcl;

namespace {
// The knob, a panel that shows its fader's keyboard focus.
class TSliderKnob : public TPanel, public TAccessiblePart {
 public:
  TSliderKnob(TSlider* slider) : TPanel(slider), slider_(slider) {}
  bool ShowsFocus() const override { return slider_->Focused(); }

 private:
  TSlider* slider_;
};
}  // namespace

TSlider::TSlider(TComponent* owner) : TCustomPanel(owner) {
  SetTabStop(true);
  SetCaption("");
  SetBevelOuter(bvNone);
  SetBevelInner(bvLowered);
  SetColor(clBlack);
  SetBounds(Left(), Top(), 4, 149);

  knob_ = new TSliderKnob(this);
  knob_->SetCaption("");
  knob_->SetParentCtl3D(false);
  knob_->SetCtl3D(false);
  knob_->SetBevelOuter(bvNone);
  knob_->SetBevelInner(bvNone);
  knob_->SetBorderStyle(bsSingle);
  knob_->SetColor(clSilver);
  knob_->SetWidth(btn_width_);
  knob_->SetHeight(btn_height_);
  knob_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int y) { KnobMouseDown(y); };
  knob_->OnMouseMove = [this](TObject*, TShiftState, int, int y) { KnobMouseMove(y); };
  knob_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };

  knob_mark_ = new TBevel(knob_);
  knob_mark_->SetShape(bsTopLine);
  knob_mark_->SetStyle(bsLowered);
  knob_mark_->SetBounds(1, (btn_height_ - 4) / 2, btn_width_ - 5, 2);
  knob_mark_->SetParent(knob_);

  UpdateTravel();
  OnResize = [this](TObject*) { SliderResize(); };
}

void TSlider::RangeError() {
  throw ERangeError("Wert für Position liegt außerhalb von Min und Max");
}

double TSlider::PositionFraction() const {
  if (max_ == min_) return 0;
  return static_cast<double>(position_ - min_) / (static_cast<double>(max_) - min_);
}

// A MoveRestriction of more than half the groove leaves no travel; the knob
// then rests in the middle of the groove instead of beyond its ends.
void TSlider::UpdateTravel() {
  travel_ = std::max(0, Height() - 2 * move_restriction_);
}

int TSlider::KnobLeft() const {
  return Left() + Width() / 2 - btn_width_ / 2;
}

// offset_ counts upwards while Top counts downwards, hence the subtraction. With height 149,
// restriction 4 and a 14-pixel knob, offset 0 gives Top() + 138 and offset 141 gives Top() - 3, so
// the knob's centre stays 4 pixels inside both ends.
int TSlider::KnobTop() const {
  int restriction = Height() - 2 * move_restriction_ >= 0 ? move_restriction_ : Height() / 2;
  return Top() + Height() - btn_height_ / 2 - offset_ - restriction;
}

void TSlider::MoveKnobVertically() {
  knob_->SetTop(KnobTop());
}

void TSlider::MoveKnobHorizontally() {
  knob_->SetLeft(KnobLeft());
}

void TSlider::SetPosition(int value) {
  // This check runs during loading too, so a Position beyond the default 0..100 needs its Min or
  // Max set first.
  if (value < min_ || value > max_) RangeError();
  position_ = value;
  SetFraction(PositionFraction());
}

void TSlider::SetMin(int value) {
  SetFraction(PositionFraction());
  min_ = value;
}

void TSlider::SetMax(int value) {
  SetFraction(PositionFraction());
  max_ = value;
}

void TSlider::SetFraction(double x) {
  if (Loading()) return;
  // Written as a negated test so that NaN is refused too.
  if (!(x >= 0 && x <= 1)) RangeError();
  fraction_ = x;
  // For 0..100 and a travel of 141, x = 0.25 gives Position 25 and offset 35 (from 35.25).
  position_ = RoundHalfEven((static_cast<double>(max_) - min_) * x + min_);
  offset_ = RoundHalfEven(travel_ * x);
  MoveKnobVertically();
  Fire(OnChange, this);
}

void TSlider::SetBtnHeight(int value) {
  btn_height_ = value;
  knob_->SetHeight(value);
  UpdateTravel();
  offset_ = RoundHalfEven(travel_ * fraction_);
  MoveKnobVertically();
  knob_mark_->SetTop((value - 4) / 2);
}

void TSlider::SetBtnWidth(int value) {
  btn_width_ = value;
  knob_->SetWidth(value);
  MoveKnobHorizontally();
  knob_mark_->SetWidth(value - 5);
}

void TSlider::SetMoveRestriction(int value) {
  move_restriction_ = value;
  UpdateTravel();
  offset_ = RoundHalfEven(travel_ * fraction_);
  MoveKnobVertically();
}

void TSlider::SetLinkCheck(TCheckBox* value) {
  if (link_check_) link_check_->RemoveFreeNotification(this);
  link_check_ = value;
  if (link_check_) link_check_->FreeNotification(this);
}

void TSlider::Notification(TComponent* component, TOperation operation) {
  TCustomPanel::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == link_check_) link_check_ = nullptr;
  // The knob owns its mark, so both pointers are cleared together.
  if (component == knob_) {
    knob_ = nullptr;
    knob_mark_ = nullptr;
  }
}

void TSlider::PlaceKnob() {
  knob_->SetLeft(KnobLeft());
  knob_->SetParent(Parent());
  UpdateTravel();
  // Applies the position_ that SetFraction skipped during loading; this raises OnChange.
  SetFraction(PositionFraction());
  knob_mark_->SetTop((knob_->Height() - 4) / 2);
  knob_mark_->SetWidth(knob_->Width() - 5);
  placed_ = true;
}

void TSlider::Loaded() {
  // The inherited call ends the loading state; before it, SetFraction would return without placing
  // the knob.
  TCustomPanel::Loaded();
  // The groove is always 4 pixels wide, also when the design says otherwise.
  SetWidth(4);
  UpdateTravel();
  PlaceKnob();
}

void TSlider::Paint() {
  TCustomPanel::Paint();
  if (!knob_) return;
  if (!placed_) PlaceKnob();
  knob_->SetLeft(KnobLeft());
  if (knob_->Top() != KnobTop()) knob_->SetTop(KnobTop());
}

void TSlider::SliderResize() {
  SetWidth(4);
  UpdateTravel();
  offset_ = RoundHalfEven(travel_ * fraction_);
  if (knob_) MoveKnobVertically();
}

void TSlider::KnobMouseDown(int y) {
  dragging_ = true;
  drag_anchor_y_ = y;
}

void TSlider::KnobMouseMove(int y) {
  if (!dragging_) return;
  // y is relative to the knob, which follows the mouse, so the anchor stays fixed: 3 pixels up
  // gives y = anchor - 3 and offset_ + 3.
  MoveKnobTo(offset_ - (y - drag_anchor_y_));
}

void TSlider::MoveKnobTo(int offset) {
  offset_ = std::clamp(offset, 0, travel_);
  SetFraction(travel_ == 0 ? 0.0 : static_cast<double>(offset_) / travel_);
}

bool TSlider::KeyDown(WORD& key, TShiftState shift) {
  if (TCustomPanel::KeyDown(key, shift)) return true;
  // A travel under 10 would otherwise give a page of 0.
  int page = std::max(1, travel_ / 10);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      // One pixel need not change Position: with travel 141 and 0..100, offsets 1 and 2 both round
      // to 1.
      MoveKnobTo(offset_ + 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      MoveKnobTo(offset_ - 1);
      return true;
    case VK_PRIOR:
      MoveKnobTo(offset_ + page);
      return true;
    case VK_NEXT:
      MoveKnobTo(offset_ - page);
      return true;
    case VK_HOME:
      MoveKnobTo(travel_);
      return true;
    case VK_END:
      MoveKnobTo(0);
      return true;
    default:
      return false;
  }
}

void TSlider::AccessibleSetValue(int value) {
  // std::clamp needs its bounds in order, and the setters let Min exceed Max.
  value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  double x = max_ == min_ ? 0.0 : static_cast<double>(value - min_) / (static_cast<double>(max_) - min_);
  // The value snaps to a whole pixel: 500 in 0..1000 over a travel of 141 gives offset 70 and
  // Position 496.
  MoveKnobTo(RoundHalfEven(travel_ * x));
}

void TSlider::DoEnter() {
  TCustomPanel::DoEnter();
  // The focus change is the fader's, but the knob shows it, so the knob has to report it.
  if (knob_) knob_->Changed(Property::Focus);
}

void TSlider::DoExit() {
  TCustomPanel::DoExit();
  if (knob_) knob_->Changed(Property::Focus);
}

}  // namespace nuvrel::components
