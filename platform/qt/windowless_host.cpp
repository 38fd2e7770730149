#include "qt/windowless_host.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/input.h"
#include "vcl/wincontrol.h"

namespace nuvrel::qt {

namespace {

// Takes `cover` from what a control exposes. The usual cover (a neighbour
// overlapping a whole edge) leaves a rectangle; anything else a region.
void Subtract(HostedNode& h, const QRect& cover) {
  QRect& r = h.exposed;
  if (!cover.intersects(r)) return;
  if (h.is_rect) {
    bool spans_width = cover.left() <= r.left() && cover.right() >= r.right();
    bool spans_height = cover.top() <= r.top() && cover.bottom() >= r.bottom();
    if (spans_width && spans_height) {
      r = QRect();
      return;
    }
    if (spans_width && cover.top() <= r.top()) return r.setTop(cover.bottom() + 1);
    if (spans_width && cover.bottom() >= r.bottom()) return r.setBottom(cover.top() - 1);
    if (spans_height && cover.left() <= r.left()) return r.setLeft(cover.right() + 1);
    if (spans_height && cover.right() >= r.right()) return r.setRight(cover.left() - 1);
    h.odd = QRegion(r);
    h.is_rect = false;
  }
  h.odd -= cover;
  r = h.odd.boundingRect();
}

// The union of rects [first, last): halves merged pairwise, so that the
// work grows with n log n rather than n squared.
QRegion UnionOf(const QRect* first, const QRect* last) {
  if (last - first == 1) return QRegion(*first);
  const QRect* middle = first + (last - first) / 2;
  return UnionOf(first, middle).united(UnionOf(middle, last));
}

// Below this many controls a list is searched from end to end.
constexpr std::size_t kIndexedList = 16;

}  // namespace

void PlaceIndex::Build(const std::vector<ControlAdapter*>& nodes) {
  starts.clear();
  if (nodes.size() < kIndexedList) return;
  // The axis along which the controls spread out most for their size.
  QRect span;
  int max_w = 1, max_h = 1;
  for (ControlAdapter* node : nodes) {
    const QRect& clip = node->Hosted().clip;
    if (clip.isEmpty()) continue;
    span |= clip;
    max_w = std::max(max_w, clip.width());
    max_h = std::max(max_h, clip.height());
  }
  by_y = span.height() / max_h > span.width() / max_w;
  max_extent = by_y ? max_h : max_w;
  for (ControlAdapter* node : nodes) {
    const QRect& clip = node->Hosted().clip;
    if (!clip.isEmpty()) starts.emplace_back(by_y ? clip.top() : clip.left(), node);
  }
  std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

WindowlessHost::WindowlessHost(vcl::TWinControl* parent, QWidget* container)
    : QObject(container), parent_(parent), container_(container) {
  container->installEventFilter(this);
  // Hovering a windowless control is a mouse move it must see.
  container->setMouseTracking(true);
}

void WindowlessHost::Attach(ControlAdapter* child) {
  ControlAdapter* panel = ControlAdapter::Of(child->Control()->Parent());
  if (panel && !(panel->Windowless() && panel->ParentHost() == this)) panel = nullptr;
  child->Hosted() = HostedNode{};
  child->Hosted().parent = panel;
  if (panel)
    panel->Hosted().kids_stale = true;
  else
    roots_stale_ = true;
  layout_stale_ = true;
}

void WindowlessHost::Detach(ControlAdapter* child) {
  ControlAdapter* panel = child->Hosted().parent;
  auto& list = panel ? panel->Hosted().kids : roots_;
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
  child->Hosted().parent = nullptr;
  layout_stale_ = true;
  if (pressed_ == child) pressed_ = nullptr;
  if (hovered_ == child) Hover(nullptr);
}

void WindowlessHost::ChildrenChanged(ControlAdapter* panel) {
  std::vector<ControlAdapter*> before = panel ? panel->Hosted().kids : roots_;
  if (panel)
    panel->Hosted().kids_stale = true;
  else
    roots_stale_ = true;
  const auto& now = Kids(panel);
  if (now == before) return;
  layout_stale_ = true;
  // A new stacking order shows only after the controls are painted again.
  QRect area;
  for (ControlAdapter* child : now) area |= VisiblePlaceOf(child);
  InvalidateArea(area);
}

const std::vector<ControlAdapter*>& WindowlessHost::Kids(ControlAdapter* panel) {
  bool& stale = panel ? panel->Hosted().kids_stale : roots_stale_;
  auto& kids = panel ? panel->Hosted().kids : roots_;
  if (!stale) return kids;
  stale = false;
  kids.clear();
  auto* win = dynamic_cast<vcl::TWinControl*>(panel ? panel->Control() : parent_);
  if (!win) return kids;
  for (int i = 0; i < win->ControlCount(); ++i) {
    ControlAdapter* adapter = ControlAdapter::Of(win->Controls(i));
    if (adapter && adapter->ParentHost() == this && adapter->Hosted().parent == panel) kids.push_back(adapter);
  }
  return kids;
}

QRect WindowlessHost::PlaceOf(const ControlAdapter* child) const {
  QRect place = child->LocalRect();
  for (const ControlAdapter* up = child->Hosted().parent; up; up = up->Hosted().parent)
    place.translate(up->LocalRect().topLeft());
  return place;
}

QRect WindowlessHost::VisiblePlaceOf(const ControlAdapter* child) const {
  if (!child->Shown()) return {};
  QRect clip = PlaceOf(child);
  for (const ControlAdapter* up = child->Hosted().parent; up; up = up->Hosted().parent) {
    if (!up->Shown()) return {};
    clip &= PlaceOf(up);
  }
  return clip;
}

void WindowlessHost::Relayout() {
  layout_stale_ = false;
  int order = 0;
  for (ControlAdapter* root : Kids(nullptr)) Place(root, QPoint(0, 0), QRect(), order);
  roots_index_.Build(roots_);
  opaque_cover_ = QRegion();
  // Pre-order: a panel before its children, and every control before what lies above it.
  std::vector<ControlAdapter*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    ControlAdapter* node = stack.back();
    stack.pop_back();
    Expose(node);
    const auto& kids = Kids(node);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  // What the controls paint completely: an opaque control's whole place.
  stack.assign(roots_.begin(), roots_.end());
  while (!stack.empty()) {
    ControlAdapter* node = stack.back();
    stack.pop_back();
    const HostedNode& h = node->Hosted();
    if (h.clip.isEmpty()) continue;
    if (node->PaintsOpaque())
      opaque_cover_ += h.clip;
    else
      stack.insert(stack.end(), h.kids.begin(), h.kids.end());
  }
}

void WindowlessHost::Place(ControlAdapter* node, QPoint origin, const QRect& bounds, int& order) {
  HostedNode& h = node->Hosted();
  h.place = node->LocalRect().translated(origin);
  bool root = h.parent == nullptr;
  h.clip = node->Shown() && (root || !bounds.isEmpty()) ? (root ? h.place : h.place & bounds) : QRect();
  h.order = order++;
  for (ControlAdapter* kid : Kids(node)) Place(kid, h.place.topLeft(), h.clip, order);
  h.index.Build(h.kids);
}

void WindowlessHost::Expose(ControlAdapter* node) {
  HostedNode& h = node->Hosted();
  h.exposed = h.clip;
  h.odd = QRegion();
  h.is_rect = true;
  // Covers `h` with a control and what lies in it, where they are opaque.
  auto cover = [&](auto&& self, ControlAdapter* above) -> void {
    const HostedNode& a = above->Hosted();
    if (h.exposed.isEmpty() || a.clip.isEmpty() || !a.clip.intersects(h.exposed)) return;
    if (above->PaintsOpaque()) return Subtract(h, a.clip);
    for (ControlAdapter* kid : a.kids) self(self, kid);
  };
  // Its own children lie above it, then its later siblings, and those of
  // every panel it lies in.
  for (ControlAdapter* kid : h.kids) cover(cover, kid);
  for (ControlAdapter* level = node; level && !h.exposed.isEmpty(); level = level->Hosted().parent) {
    const auto& siblings = level->Hosted().parent ? level->Hosted().parent->Hosted().kids : roots_;
    auto it = std::find(siblings.begin(), siblings.end(), level);
    if (it == siblings.end()) continue;
    for (++it; it != siblings.end(); ++it) cover(cover, *it);
  }
}

void WindowlessHost::InvalidateChild(const ControlAdapter* child) {
  // Until the layout is computed again, the whole place.
  if (layout_stale_) return InvalidatePlace(child);
  const HostedNode& h = child->Hosted();
  if (h.is_rect) return Update(h.exposed);
  for (const QRect& rect : h.odd) Update(rect);
}

void WindowlessHost::InvalidatePlace(const ControlAdapter* child) {
  InvalidateArea(VisiblePlaceOf(child));
}

void WindowlessHost::InvalidateArea(const QRect& area) {
  Update(area);
}

void WindowlessHost::Update(const QRect& area) {
  if (area.isEmpty()) return;
  if (pending_.empty()) QMetaObject::invokeMethod(this, &WindowlessHost::FlushUpdates, Qt::QueuedConnection);
  pending_.push_back(area);
}

void WindowlessHost::FlushUpdates() {
  if (pending_.size() == 1)
    container_->update(pending_.front());
  else if (!pending_.empty())
    container_->update(UnionOf(pending_.data(), pending_.data() + pending_.size()));
  pending_.clear();
}

void WindowlessHost::CursorChanged(const ControlAdapter* child) {
  if (hovered_ == child) {
    hovered_ = nullptr;
    Hover(const_cast<ControlAdapter*>(child));
  }
}

ControlAdapter* WindowlessHost::ChildAt(QPoint pos) {
  if (layout_stale_) Relayout();
  return TopmostAt(Kids(nullptr), pos);
}

ControlAdapter* WindowlessHost::TopmostAt(const std::vector<ControlAdapter*>& nodes, QPoint pos) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!(*it)->Hosted().clip.contains(pos)) continue;
    if (ControlAdapter* inner = TopmostAt(Kids(*it), pos)) return inner;
    return *it;
  }
  return nullptr;
}

bool WindowlessHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched != container_) return false;
  switch (event->type()) {
    case QEvent::Paint:
      return Paint(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      return Mouse(event);
    case QEvent::ToolTip:
      return ToolTip(event);
    case QEvent::Leave:
      Hover(nullptr);
      return false;
    default:
      return false;
  }
}

void WindowlessHost::Collect(const std::vector<ControlAdapter*>& nodes, const PlaceIndex& index, const QRect& dirty) {
  if (index.Empty()) {
    for (ControlAdapter* node : nodes) Visit(node, dirty);
    return;
  }
  int lo = (index.by_y ? dirty.top() : dirty.left()) - index.max_extent;
  int hi = index.by_y ? dirty.bottom() : dirty.right();
  auto it = std::lower_bound(index.starts.begin(), index.starts.end(), lo,
                             [](const auto& entry, int value) { return entry.first < value; });
  for (; it != index.starts.end() && it->first <= hi; ++it) Visit(it->second, dirty);
}

void WindowlessHost::Visit(ControlAdapter* node, const QRect& dirty) {
  HostedNode& h = node->Hosted();
  if (!h.clip.intersects(dirty)) return;
  if (h.exposed.intersects(dirty) && (h.is_rect || h.odd.intersects(dirty))) {
    if (h.stamp != stamp_) {
      h.stamp = stamp_;
      h.hits = 0;
      h.hit = QRect();
      jobs_.push_back(node);
    }
    ++h.hits;
    h.hit |= dirty & h.exposed;
  }
  if (!h.kids.empty()) Collect(h.kids, h.index, dirty);
}

bool WindowlessHost::Paint(QEvent* event) {
  const QRegion& dirty = static_cast<QPaintEvent*>(event)->region();
  if (layout_stale_) Relayout();
  // The controls whose exposed part a dirty rectangle touches, looked up
  // rectangle by rectangle (a meter window's region is many small ones).
  ++stamp_;
  jobs_.clear();
  for (const QRect& rect : dirty) Collect(roots_, roots_index_, rect);
  if (jobs_.empty()) return false;
  std::sort(jobs_.begin(), jobs_.end(),
            [](const ControlAdapter* a, const ControlAdapter* b) { return a->Hosted().order < b->Hosted().order; });
  // The container paints only what no opaque control covers; calling its
  // handler directly passes no filter twice.
  if (!dirty.subtracted(opaque_cover_).isEmpty()) static_cast<QObject*>(container_)->event(event);
  QPainter painter(container_);
  bool clipped = false;
  for (ControlAdapter* child : jobs_) {
    const HostedNode& h = child->Hosted();
    QPoint origin = h.place.topLeft();
    // Clip and origin are set outright for each control (no save and
    // restore: a control's Paint sets the pen, brush and font it uses).
    painter.resetTransform();
    QRect area = h.hit;
    if (h.hits == 1 && h.is_rect && child->ClipsItself()) {
      // Clipping against the paint's region costs more than the drawing.
      if (clipped) painter.setClipping(false);
      clipped = false;
    } else if (h.hits == 1 && h.is_rect) {
      painter.setClipRect(area);
      clipped = true;
    } else {
      clipped = true;
      QRegion clip = dirty & (h.is_rect ? QRegion(h.exposed) : h.odd);
      area = clip.boundingRect();
      painter.setClipRegion(clip);
    }
    painter.translate(origin.x(), origin.y());
    child->NotePaint();
    child->Paint(painter, area.translated(-origin));
  }
  return true;
}

bool WindowlessHost::Mouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint pos = mouse->position().toPoint();
  // The control that got a button keeps the mouse until all buttons are up,
  // as the container's widget keeps it for Qt; a release or a drag that
  // began on the container stays the container's.
  ControlAdapter* target = pressed_;
  if (!target) {
    bool starts = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    bool hovers = event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton;
    if (starts || hovers) target = ChildAt(pos);
  }
  if (event->type() == QEvent::MouseMove) Hover(target);
  if (!target) return false;
  vcl::TControl* control = target->Control();
  QPoint local = pos - PlaceOf(target).topLeft();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressed_ = target;
      MousePressed(control, mouse, local, event->type() == QEvent::MouseButtonDblClick);
      break;
    case QEvent::MouseButtonRelease:
      if (mouse->buttons() == Qt::NoButton) pressed_ = nullptr;
      MouseReleased(control, mouse, local);
      break;
    default:
      MouseMoved(control, mouse, local);
      break;
  }
  return true;
}

bool WindowlessHost::ToolTip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  ControlAdapter* child = ChildAt(help->pos());
  if (!child) return false;
  QString hint = ShortHint(child->Control());
  // Without a hint of its own the tip is the container's, as over a widget without one.
  if (hint.isEmpty()) return false;
  QToolTip::showText(help->globalPos(), hint, container_, child->Hosted().clip);
  return true;
}

void WindowlessHost::Hover(ControlAdapter* child) {
  if (child == hovered_) return;
  hovered_ = child;
  if (child) {
    container_->setCursor(ToQCursorShape(child->Control()->Cursor()));
    return;
  }
  // Back to the container's own cursor.
  ControlAdapter* owner = ControlAdapter::Of(parent_);
  if (owner && owner->Widget() == container_)
    container_->setCursor(ToQCursorShape(parent_->Cursor()));
  else
    container_->unsetCursor();
}

}  // namespace nuvrel::qt
