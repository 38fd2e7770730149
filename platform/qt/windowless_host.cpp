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

WindowlessHost::WindowlessHost(vcl::TWinControl* parent, QWidget* container)
    : QObject(container), parent_(parent), container_(container) {
  container->installEventFilter(this);
  // Hovering a windowless child is a mouse move it must see.
  container->setMouseTracking(true);
}

void WindowlessHost::Attach(ControlAdapter* child) {
  children_.push_back({child, {}, {}, true});
  stale_ = true;
  layout_stale_ = true;
}

void WindowlessHost::Detach(ControlAdapter* child) {
  children_.erase(std::remove_if(children_.begin(), children_.end(), [child](const Entry& e) { return e.child == child; }),
                  children_.end());
  layout_stale_ = true;
  if (pressed_ == child) pressed_ = nullptr;
  if (hovered_ == child) Hover(nullptr);
}

void WindowlessHost::ChildrenChanged() {
  std::vector<ControlAdapter*> before;
  before.reserve(children_.size());
  for (const Entry& e : children_) before.push_back(e.child);
  stale_ = true;
  const auto& now = Children();
  bool same = now.size() == before.size();
  for (std::size_t i = 0; same && i < now.size(); ++i) same = now[i].child == before[i];
  if (same) return;
  layout_stale_ = true;
  // A new stacking order among the windowless children shows only after
  // they are painted again.
  QRect area;
  for (const Entry& e : now)
    if (e.child->Shown()) area |= e.child->HostRect();
  if (!area.isEmpty()) container_->update(area);
}

const std::vector<WindowlessHost::Entry>& WindowlessHost::Children() {
  if (!stale_) return children_;
  stale_ = false;
  std::vector<Entry> ordered;
  ordered.reserve(children_.size());
  for (int i = 0; i < parent_->ControlCount(); ++i) {
    ControlAdapter* adapter = ControlAdapter::Of(parent_->Controls(i));
    if (adapter && adapter->ParentHost() == this) ordered.push_back({adapter, {}, {}, true});
  }
  children_ = std::move(ordered);
  layout_stale_ = true;
  return children_;
}

void WindowlessHost::Expose(std::vector<Entry>& entries, std::size_t index) {
  Entry& entry = entries[index];
  entry.exposed = entry.child->Shown() ? entry.child->HostRect() : QRect();
  entry.odd = QRegion();
  entry.is_rect = true;
  // The usual cover (a neighbour overlapping a full edge) leaves a rectangle.
  for (std::size_t i = index + 1; i < entries.size() && !entry.exposed.isEmpty(); ++i) {
    ControlAdapter* above = entries[i].child;
    if (!above->Shown() || !above->PaintsOpaque()) continue;
    QRect cover = above->HostRect();
    QRect& r = entry.exposed;
    if (!cover.intersects(entry.is_rect ? r : entry.odd.boundingRect())) continue;
    if (entry.is_rect) {
      bool spans_width = cover.left() <= r.left() && cover.right() >= r.right();
      bool spans_height = cover.top() <= r.top() && cover.bottom() >= r.bottom();
      if (spans_width && spans_height) {
        r = QRect();
        break;
      }
      if (spans_width && cover.top() <= r.top()) {
        r.setTop(cover.bottom() + 1);
        continue;
      }
      if (spans_width && cover.bottom() >= r.bottom()) {
        r.setBottom(cover.top() - 1);
        continue;
      }
      if (spans_height && cover.left() <= r.left()) {
        r.setLeft(cover.right() + 1);
        continue;
      }
      if (spans_height && cover.right() >= r.right()) {
        r.setRight(cover.left() - 1);
        continue;
      }
      entry.odd = QRegion(r);
      entry.is_rect = false;
    }
    entry.odd -= cover;
  }
  if (!entry.is_rect) entry.exposed = entry.odd.boundingRect();
}

void WindowlessHost::Relayout() {
  Children();
  layout_stale_ = false;
  opaque_cover_ = QRegion();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Expose(children_, i);
    const Entry& e = children_[i];
    if (e.exposed.isEmpty() || !e.child->PaintsOpaque()) continue;
    if (e.is_rect)
      opaque_cover_ += e.exposed;
    else
      opaque_cover_ += e.odd;
  }
}

void WindowlessHost::InvalidateChild(const ControlAdapter* child) {
  if (layout_stale_) Relayout();
  for (const Entry& e : Children()) {
    if (e.child != child) continue;
    // Only what it shows of itself: siblings it overlaps stay as they are.
    if (e.is_rect) {
      if (!e.exposed.isEmpty()) container_->update(e.exposed);
    } else {
      container_->update(e.odd);
    }
    return;
  }
}

void WindowlessHost::InvalidateArea(const QRect& area) {
  if (!area.isEmpty()) container_->update(area);
}

void WindowlessHost::CursorChanged(const ControlAdapter* child) {
  if (hovered_ == child) {
    hovered_ = nullptr;
    Hover(const_cast<ControlAdapter*>(child));
  }
}

ControlAdapter* WindowlessHost::ChildAt(QPoint pos) {
  const auto& children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (it->child->Shown() && it->child->HostRect().contains(pos)) return it->child;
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

bool WindowlessHost::Paint(QEvent* event) {
  const QRegion& dirty = static_cast<QPaintEvent*>(event)->region();
  if (layout_stale_) Relayout();
  // Every child whose exposed part the region touches, lowest first.
  jobs_.clear();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const Entry& e = children_[i];
    if (e.exposed.isEmpty() || !dirty.intersects(e.exposed)) continue;
    if (!e.is_rect && !dirty.intersects(e.odd)) continue;
    jobs_.push_back(i);
  }
  if (jobs_.empty()) return false;
  // The container paints only what no opaque child covers; calling its
  // handler directly passes no filter twice.
  if (!dirty.subtracted(opaque_cover_).isEmpty()) static_cast<QObject*>(container_)->event(event);
  QPainter painter(container_);
  const bool simple = dirty.rectCount() == 1;
  for (std::size_t index : jobs_) {
    const Entry& e = children_[index];
    ControlAdapter* child = e.child;
    QPoint origin = child->HostRect().topLeft();
    // Clip and origin are set outright for each child (no save and restore:
    // a child's Paint sets the pen, brush and font it uses).
    painter.resetTransform();
    QRect area;
    if (simple && e.is_rect) {
      area = dirty.boundingRect() & e.exposed;
      painter.setClipRect(area);
    } else {
      QRegion clip = dirty & (e.is_rect ? QRegion(e.exposed) : e.odd);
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
  // The child that got a button keeps the mouse until all buttons are up,
  // as the container's widget keeps it for Qt.
  // A release or a drag that began on the container stays the container's.
  ControlAdapter* target = pressed_;
  if (!target) {
    bool starts = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    bool hovers = event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton;
    if (starts || hovers) target = ChildAt(pos);
  }
  if (event->type() == QEvent::MouseMove) Hover(target);
  if (!target) return false;
  vcl::TControl* control = target->Control();
  QPoint local = pos - target->HostRect().topLeft();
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
  QToolTip::showText(help->globalPos(), hint, container_, child->HostRect());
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
