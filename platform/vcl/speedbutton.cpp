/*
 * Keeps two states for a button: pressed_ while the left mouse button is held on it, and down_ for
 * a latched group member. Code and mouse both end in ApplyDown, which applies the group rules and
 * then has ReleaseOthers clear the siblings under the same parent. During loading that release is
 * put off until Loaded. Setters that affect the look report a property just when its value
 * differs.
 */
#include "vcl/speedbutton.h"

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsDirect(0, 0, 23, 22);
  // No tab stop unless its window makes it one (the platform's speed buttons are none).
  tab_stop_ = false;
  glyph_.OnChange = [this](TObject*) { Changed(Property::Picture); };
}

void TSpeedButton::SetDown(bool value) { ApplyDown(value); }

void TSpeedButton::ApplyDown(bool value) {
  // Outside a group nothing latches: with group index 0 a request for true becomes false.
  if (group_index_ == 0) value = false;
  if (value == down_) return;
  // The down button of a group that does not allow all up stays down.
  if (down_ && !allow_all_up_) return;
  down_ = value;
  Changed(Property::Down);
  if (value) ReleaseOthers();
}

// Clears the siblings' down_ directly, because ApplyDown would refuse to release the down button
// of a group without AllowAllUp.
void TSpeedButton::ReleaseOthers() {
  if (group_index_ == 0 || !Parent() || Loading()) return;
  TWinControl* parent = Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    if (!other || other == this || other->group_index_ != group_index_ || !other->down_) continue;
    // Released by the group: no event of its own.
    other->down_ = false;
    other->Changed(Property::Down);
  }
}

void TSpeedButton::SetGroupIndex(int value) {
  if (value == group_index_) return;
  group_index_ = value;
  // A button that is already down wins in the group it joins.
  if (down_) ReleaseOthers();
}

void TSpeedButton::SetAllowAllUp(bool value) {
  if (value == allow_all_up_) return;
  allow_all_up_ = value;
  // The whole group shares the setting.
  if (group_index_ == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); other && other->group_index_ == group_index_)
      other->allow_all_up_ = value;
}

void TSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Changed(Property::Style);
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Changed(Property::Style);
}

void TSpeedButton::SetMargin(int value) {
  if (value == margin_) return;
  margin_ = value;
  Changed(Property::Style);
}

void TSpeedButton::SetSpacing(int value) {
  if (value == spacing_) return;
  spacing_ = value;
  Changed(Property::Style);
}

void TSpeedButton::SetNumGlyphs(int value) {
  // Clamped before the comparison, so 9 becomes 4 and reports nothing if 4 was already set.
  if (value < 1) value = 1;
  if (value > 4) value = 4;
  if (value == num_glyphs_) return;
  num_glyphs_ = value;
  Changed(Property::Picture);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == mbLeft && Enabled() && !pressed_) {
    pressed_ = true;
    Changed(Property::Down);
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !pressed_) return;
  pressed_ = false;
  Changed(Property::Down);
  bool inside = x >= 0 && x < Width() && y >= 0 && y <= Height();
  if (!inside) return;
  // The group state is settled before Click, so an OnClick handler reads the new Down().
  if (group_index_ != 0) ApplyDown(!down_);
  Click();
}

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Runs after the base Loaded, since ReleaseOthers does nothing while Loading() is true.
  if (down_) ReleaseOthers();
}

}  // namespace nuvrel::vcl
