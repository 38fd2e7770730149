/*
 * Keeps a panel's frame settings and derives from them the area left for its children. Each bevel
 * or border setter ignores an equal value, otherwise stores it, notifies the view and realigns,
 * since AlignRect depends on it. Alignment only notifies, as it plays no part in that area.
 */
#include "vcl/panel.h"

namespace nuvrel::vcl {

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetBoundsDirect(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (value == bevel_inner_) return;
  bevel_inner_ = value;
  Changed(Property::Bevel);
  Realign();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (value == bevel_outer_) return;
  bevel_outer_ = value;
  Changed(Property::Bevel);
  Realign();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (value == bevel_width_) return;
  bevel_width_ = value;
  Changed(Property::Bevel);
  Realign();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (value == border_style_) return;
  border_style_ = value;
  Changed(Property::Bevel);
  Realign();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed(Property::Alignment);
}

// The insets add up: BorderWidth 3, a single border with Ctl3D and one bevel of width 1 give 3 + 2
// + 1 = 6 on each side.
TRect TCustomPanel::AlignRect() const {
  TRect r = ClientRect();
  int inset = BorderWidth();
  if (border_style_ == bsSingle) inset += Ctl3D() ? 2 : 1;
  if (bevel_outer_ != bvNone) inset += bevel_width_;
  if (bevel_inner_ != bvNone) inset += bevel_width_;
  return {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

}  // namespace nuvrel::vcl
