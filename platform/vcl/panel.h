// Panels: the container with bevels that most layouts of the program use.
#pragma once

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

// With the defaults only the raised outer bevel counts, so children lose one pixel per side beyond
// BorderWidth. A bevel set to bvNone takes no room whatever the bevel width, and one width serves
// both bevels.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);

  TBevelCut BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int value);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool FullRepaint() const { return full_repaint_; }
  // Only stored: unlike the bevel setters, this neither notifies the view nor realigns the
  // children. SetLocked works the same way.
  void SetFullRepaint(bool value) { full_repaint_ = value; }
  bool Locked() const { return locked_; }
  void SetLocked(bool value) { locked_ = value; }

  // Children are aligned inside the border and the bevels.
  TRect AlignRect() const override;

 private:
  TBevelCut bevel_inner_ = bvNone;
  TBevelCut bevel_outer_ = bvRaised;
  int bevel_width_ = 1;
  // bsNone adds nothing to the inset in AlignRect; bsSingle adds one or two pixels.
  TBorderStyle border_style_ = bsNone;
  TAlignment alignment_ = taCenter;
  bool full_repaint_ = true;
  bool locked_ = false;
};

class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

}  // namespace nuvrel::vcl
