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
  children_.push_back(child);
  stale_ = true;
}

void WindowlessHost::Detach(ControlAdapter* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  for (Job& job : jobs_)
    if (job.child == child) job.child = nullptr;
  if (pressed_ == child) pressed_ = nullptr;
  if (hovered_ == child) Hover(nullptr);
}

void WindowlessHost::ChildrenChanged() {
  std::vector<ControlAdapter*> before = children_;
  stale_ = true;
  // A new stacking order among the windowless children shows only after
  // they are painted again.
  if (Children() == before) return;
  QRect area;
  for (ControlAdapter* child : children_)
    if (child->Shown()) area |= child->HostRect();
  if (!area.isEmpty()) container_->update(area);
}

const std::vector<ControlAdapter*>& WindowlessHost::Children() {
  if (!stale_) return children_;
  stale_ = false;
  std::vector<ControlAdapter*> ordered;
  ordered.reserve(children_.size());
  for (int i = 0; i < parent_->ControlCount(); ++i) {
    ControlAdapter* adapter = ControlAdapter::Of(parent_->Controls(i));
    if (adapter && adapter->ParentHost() == this) ordered.push_back(adapter);
  }
  children_ = std::move(ordered);
  return children_;
}

void WindowlessHost::InvalidateChild(const ControlAdapter* child) {
  const QRect rect = child->HostRect();
  if (rect.isEmpty()) return;
  const auto& children = Children();
  auto it = std::find(children.begin(), children.end(), child);
  if (it == children.end()) return;
  // What opaque siblings above cover is not the child's to repaint. The
  // usual cover (a neighbour overlapping a full edge) leaves a rectangle.
  QRect exposed = rect;
  QRegion odd;
  bool is_rect = true;
  for (++it; it != children.end(); ++it) {
    ControlAdapter* above = *it;
    if (!above->Shown() || !above->PaintsOpaque()) continue;
    QRect cover = above->HostRect();
    if (!cover.intersects(is_rect ? exposed : odd.boundingRect())) continue;
    if (is_rect && cover.left() <= exposed.left() && cover.right() >= exposed.right()) {
      if (cover.top() <= exposed.top() && cover.bottom() >= exposed.bottom()) return;  // hidden
      if (cover.top() <= exposed.top()) {
        exposed.setTop(cover.bottom() + 1);
        continue;
      }
      if (cover.bottom() >= exposed.bottom()) {
        exposed.setBottom(cover.top() - 1);
        continue;
      }
    }
    if (is_rect && cover.top() <= exposed.top() && cover.bottom() >= exposed.bottom()) {
      if (cover.left() <= exposed.left()) {
        exposed.setLeft(cover.right() + 1);
        continue;
      }
      if (cover.right() >= exposed.right()) {
        exposed.setRight(cover.left() - 1);
        continue;
      }
    }
    if (is_rect) {
      odd = QRegion(exposed);
      is_rect = false;
    }
    odd -= cover;
  }
  if (is_rect)
    container_->update(exposed);
  else if (!odd.isEmpty())
    container_->update(odd);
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
    if ((*it)->Shown() && (*it)->HostRect().contains(pos)) return *it;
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
  const QRect bounds = dirty.boundingRect();
  const auto& children = Children();
  // Topmost first: each child gets the dirty part that no opaque child above
  // it covers; the container paints only what no opaque child covers.
  jobs_.clear();
  QRegion covered;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    ControlAdapter* child = *it;
    QRect rect = child->HostRect();
    if (!child->Shown() || !rect.intersects(bounds)) continue;
    QRegion part = dirty.intersected(rect);
    if (!covered.isEmpty()) part -= covered;
    if (part.isEmpty()) continue;
    jobs_.push_back({child, std::move(part)});
    if (child->PaintsOpaque()) covered += rect;
  }
  if (jobs_.empty()) return false;
  // Calling the widget's handler directly passes no filter twice.
  if (!dirty.subtracted(covered).isEmpty()) static_cast<QObject*>(container_)->event(event);
  QPainter painter(container_);
  for (auto it = jobs_.rbegin(); it != jobs_.rend(); ++it) {
    ControlAdapter* child = it->child;
    if (!child) continue;  // went away while an earlier one painted
    QPoint origin = child->HostRect().topLeft();
    painter.save();
    painter.setClipRegion(it->clip);
    painter.translate(origin);
    child->NotePaint();
    child->Paint(painter, it->clip.boundingRect().translated(-origin));
    painter.restore();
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
