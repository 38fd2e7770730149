/*
 * Scrolls by moving the child controls themselves and keeps each bar's position in step with them.
 * SetPosition is the central path: it clamps, stores the new position and has the container shift
 * its children by the difference. The content extent is computed back from the shifted children
 * plus the position, so the two must change together. After each alignment both positions are
 * clamped again, and ScrollInView drives the same setter from outside.
 */
#include "vcl/scrollbox.h"

#include <algorithm>

namespace nuvrel::vcl {

void TControlScrollBar::SetIncrement(int value) {
  // A zero or negative increment would make Step stand still or run backwards.
  if (value < 1) value = 1;
  increment_ = value;
}

int TControlScrollBar::VisibleExtent() const {
  return kind_ == sbHorizontal ? control_->ClientWidth() : control_->ClientHeight();
}

// Adding position_ undoes the scrolling: a child at 200 with width 100 ends at 300; scrolled by 50
// it sits at 150, and 250 + 50 is 300 again. Stretched children are left out because AlignRect
// sizes them from this extent, and counting them would keep it from shrinking.
int TControlScrollBar::ContentExtent() const {
  int extent = 0;
  for (int i = 0; i < control_->ControlCount(); ++i) {
    TControl* c = control_->Controls(i);
    if (!c->Visible()) continue;
    // Children aligned across this direction take the extent from the others.
    TAlign a = c->Align();
    if (a == alClient || (kind_ == sbHorizontal ? (a == alTop || a == alBottom) : (a == alLeft || a == alRight)))
      continue;
    int edge = kind_ == sbHorizontal ? c->Left() + c->Width() : c->Top() + c->Height();
    extent = std::max(extent, edge + position_);
  }
  return extent;
}

int TControlScrollBar::Range() const { return range_ > 0 ? range_ : ContentExtent(); }

void TControlScrollBar::SetRange(int value) {
  range_ = std::max(0, value);
  // A smaller range may leave the position beyond its new limit; setting it again clamps it and
  // moves the children back.
  SetPosition(position_);
  control_->Changed(Property::Range);
}

bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && Range() > VisibleExtent(); }

void TControlScrollBar::SetPosition(int value) {
  int limit = std::max(0, Range() - VisibleExtent());
  value = std::clamp(value, 0, limit);
  if (value == position_) return;
  // Children move against the scroll direction: going from 30 to 50 gives -20, so they shift left
  // or up by 20.
  int delta = position_ - value;
  position_ = value;
  if (kind_ == sbHorizontal)
    control_->ScrollBy(delta, 0);
  else
    control_->ScrollBy(0, delta);
  control_->Changed(Property::Position);
}

void TControlScrollBar::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  control_->Changed(Property::Range);
}

void TControlScrollBar::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TControlScrollBar*>(&source);
  if (!other) return TPersistent::Assign(source);
  increment_ = other->increment_;
  range_ = other->range_;
  visible_ = other->visible_;
  tracking_ = other->tracking_;
  smooth_ = other->smooth_;
  margin_ = other->margin_;
  // Comes last because the limit depends on the range just copied. It also moves this container's
  // own children; the owner and direction of the bar are not copied.
  SetPosition(other->position_);
}

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  // Alignment is held off so that the children are not laid out while only some of them have
  // moved.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
}

TRect TScrollingWinControl::AlignRect() const {
  // Aligned children share the whole scrolled area: a panel aligned to the
  // top spans the content as far as the unaligned children reach.
  TRect r = ClientRect();
  // With a client width of 100, a range of 300 and position 50, the area runs from -50 to 250.
  int width = std::max(r.Width(), horz_.Range());
  int height = std::max(r.Height(), vert_.Range());
  int left = r.Left - horz_.Position();
  int top = r.Top - vert_.Position();
  return {left, top, left + width, top + height};
}

void TScrollingWinControl::AlignControls(TControl* trigger) {
  TWinControl::AlignControls(trigger);
  // The content may have shrunk below the scrolled position.
  horz_.SetPosition(horz_.Position());
  vert_.SetPosition(vert_.Position());
  Changed(Property::Range);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBoundsDirect(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  if (value == border_style_) return;
  border_style_ = value;
  Changed(Property::Bevel);
  Realign();
}

TRect TScrollBox::ClientRect() const {
  int inset = border_style_ == bsSingle ? (Ctl3D() ? 2 : 1) : 0;
  // The inset counts on both sides: 185 wide with a single Ctl3D border leaves 181, and tiny sizes
  // stop at 0.
  return {0, 0, std::max(0, Width() - 2 * inset), std::max(0, Height() - 2 * inset)};
}

void ScrollInView(TControl* control) {
  for (TWinControl* p = control->Parent(); p; p = p->Parent()) {
    auto* box = dynamic_cast<TScrollingWinControl*>(p);
    if (!box) continue;
    // The control's place in the box's client, through the panels between.
    TPoint origin = box->ScreenToClient(control->ClientToScreen({0, 0}));
    TRect client = box->ClientRect();
    auto shift = [](int low, int high, int view_low, int view_high) {
      // A control larger than the view, or starting before it, is brought to the view's start.
      // Otherwise it moves just far enough: 150..180 in a view of 0..100 gives 80 and ends at
      // 70..100.
      if (high - low > view_high - view_low || low < view_low) return low - view_low;
      return high > view_high ? high - view_high : 0;
    };
    int dx = shift(origin.X, origin.X + control->Width(), 0, client.Width());
    int dy = shift(origin.Y, origin.Y + control->Height(), 0, client.Height());
    if (dx) box->HorzScrollBar()->SetPosition(box->HorzScrollBar()->Position() + dx);
    if (dy) box->VertScrollBar()->SetPosition(box->VertScrollBar()->Position() + dy);
  }
}

}  // namespace nuvrel::vcl
