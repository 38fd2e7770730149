// TSpeedButton: a flat-capable button without a window that can stay down.
// Buttons with the same GroupIndex (>0) and parent form a group: one going
// down releases the others (without events); AllowAllUp lets a click release
// the down one. A click (mouse release inside) toggles per the group rules,
// then raises OnClick. Setting Down from code raises nothing.
#pragma once

#include "vcl/control.h"

namespace nuvrel::vcl {

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);

  bool Down() const { return down_; }
  // Virtual so that descendants can hook assignments from code (the bilingual
  // speed button raises its own OnDown from here). The button's own mouse
  // handling changes the state without going through it.
  virtual void SetDown(bool value);
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int value);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int value);
  TPicture* Glyph() { return &glyph_; }
  const TPicture* Glyph() const { return &glyph_; }
  void SetGlyph(const TPicture& glyph) { glyph_.Assign(glyph); }
  // The pressed look while the mouse button is held on it.
  bool Pressed() const { return pressed_; }

  // A tab stop: the keyboard reaches it (the form's FocusGraphic) and Space
  // presses it as the mouse does. The mouse does not move the focus.
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value) { tab_stop_ = value; }

  // The click comes from MouseUp, after OnMouseUp and the group rules.
  bool ClicksOnRelease() const override { return false; }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Loaded() override;

 private:
  void ApplyDown(bool value);
  void ReleaseOthers();
  bool down_ = false;
  int group_index_ = 0;
  bool allow_all_up_ = false;
  bool flat_ = false;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  int num_glyphs_ = 1;
  TPicture glyph_;
  bool pressed_ = false;
  bool tab_stop_ = true;
};

}  // namespace nuvrel::vcl
