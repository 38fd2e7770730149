// TScrollBox: a container whose children can be scrolled. Scrolling moves the
// children (their Left/Top change by the scrolled distance), as the platform does.
#pragma once

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TScrollingWinControl;

// One scroll bar of a scroll box. Position runs from 0 to Range minus the
// visible extent; Range is the content extent (the farthest child edge),
// unless set explicitly.
class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind) : control_(control), kind_(kind) {}
  TScrollBarKind Kind() const { return kind_; }
  int Increment() const { return increment_; }
  void SetIncrement(int value);
  int Position() const { return position_; }
  // Clamped to 0..max(0, Range - visible extent); moves the children.
  void SetPosition(int value);
  int Range() const;
  void SetRange(int value);  // 0: the content extent
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Tracking() const { return tracking_; }
  void SetTracking(bool value) { tracking_ = value; }
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value) { smooth_ = value; }
  int Margin() const { return margin_; }
  void SetMargin(int value) { margin_ = value; }
  // Whether the content is wider (higher) than the visible extent.
  bool IsScrollBarVisible() const;
  // One increment to the right/down (+1) or left/up (-1).
  void Step(int direction) { SetPosition(position_ + direction * increment_); }
  void Assign(const TPersistent& source) override;

 private:
  friend class TScrollingWinControl;
  int VisibleExtent() const;
  int ContentExtent() const;
  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  int increment_ = 8;
  int position_ = 0;
  int range_ = 0;
  bool visible_ = true;
  bool tracking_ = false;
  bool smooth_ = false;
  int margin_ = 0;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* owner);
  TControlScrollBar* HorzScrollBar() { return &horz_; }
  TControlScrollBar* VertScrollBar() { return &vert_; }
  const TControlScrollBar* HorzScrollBar() const { return &horz_; }
  const TControlScrollBar* VertScrollBar() const { return &vert_; }
  bool AutoScroll() const { return auto_scroll_; }
  void SetAutoScroll(bool value) { auto_scroll_ = value; }
  // Moves every child by (dx, dy).
  void ScrollBy(int dx, int dy);
  // The scrolled area: at least the client, as far as the content reaches.
  TRect AlignRect() const override;
  bool AlignsAroundContent() const override { return true; }

 protected:
  void AlignControls(TControl* trigger) override;

 private:
  TControlScrollBar horz_{this, sbHorizontal};
  TControlScrollBar vert_{this, sbVertical};
  bool auto_scroll_ = true;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle value);
  TRect ClientRect() const override;

 private:
  TBorderStyle border_style_ = bsSingle;
};

// Scrolls every scroll box around the control (innermost first) so that the
// control shows, as the keyboard focus reaching it does.
void ScrollInView(TControl* control);

}  // namespace nuvrel::vcl
