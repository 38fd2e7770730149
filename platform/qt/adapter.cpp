#include "qt/adapter.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <vector>

#include "qt/accessible.h"
#include "qt/convert.h"
#include "qt/input.h"
#include "qt/windowless_host.h"
#include "vcl/form.h"
#include "vcl/wincontrol.h"

namespace nuvrel::qt {

namespace {
QHash<const QWidget*, ControlAdapter*>& WidgetAdapters() {
  static QHash<const QWidget*, ControlAdapter*> map;
  return map;
}
// Controls with a live adapter: looked up by address, never dereferenced, so
// that code holding a control that a handler may have freed can ask safely.
QHash<const vcl::TControl*, ControlAdapter*>& ControlAdapters() {
  static QHash<const vcl::TControl*, ControlAdapter*> map;
  return map;
}

}  // namespace

ControlAdapter::ControlAdapter(vcl::TControl* control) : control_(control) {
  ControlAdapters().insert(control, this);
}

ControlAdapter::~ControlAdapter() {
  AccessibleGone(control_);
  if (ControlAdapters().value(control_, nullptr) == this) ControlAdapters().remove(control_);
  if (parent_host_) {
    if (shown_) parent_host_->InvalidatePlace(this);
    parent_host_->Detach(this);
  }
  if (!widget_) return;
  WidgetAdapters().remove(widget_);
  // Widgets of other controls inside this one (also inside a viewport of
  // ours) live on with their controls: take them out before this widget goes.
  std::vector<QWidget*> foreign;
  for (QWidget* child : widget_->findChildren<QWidget*>()) {
    ControlAdapter* owner = WidgetAdapters().value(child, nullptr);
    if (!owner || owner == this) continue;
    bool outermost = true;
    for (QWidget* up = child->parentWidget(); up && up != widget_; up = up->parentWidget())
      if (ControlAdapter* a = WidgetAdapters().value(up, nullptr); a && a != this) outermost = false;
    if (outermost) foreign.push_back(child);
  }
  for (QWidget* child : foreign) {
    child->hide();
    child->setParent(nullptr);
  }
  delete widget_.data();
}

void ControlAdapter::SetWidget(QWidget* widget) {
  widget_ = widget;
  WidgetAdapters().insert(widget, this);
  // Input and focus belong to the model; Qt's own focus chain stays out of it.
  widget->setFocusPolicy(Qt::NoFocus);
}

ControlAdapter* ControlAdapter::Of(const vcl::TControl* control) {
  return control ? ControlAdapters().value(control, nullptr) : nullptr;
}

ControlAdapter* ControlAdapter::OfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (ControlAdapter* a = WidgetAdapters().value(w, nullptr)) return a;
  return nullptr;
}

void ControlAdapter::DropAllWidgets() {
  std::vector<QPointer<QWidget>> roots;
  for (auto it = WidgetAdapters().begin(); it != WidgetAdapters().end(); ++it)
    if (!it.key()->parentWidget()) roots.emplace_back(const_cast<QWidget*>(it.key()));
  WidgetAdapters().clear();
  for (auto& w : roots) delete w.data();
}

WindowlessHost* ControlAdapter::ChildHost() {
  if (windowless_) return parent_host_;
  if (!child_host_) {
    auto* win = dynamic_cast<vcl::TWinControl*>(control_);
    QWidget* container = Container();
    if (win && container) child_host_ = new WindowlessHost(win, container);
  }
  return child_host_;
}

QWidget* ControlAdapter::ShowingWidget() const {
  if (widget_) return widget_;
  return parent_host_ ? parent_host_->Container() : nullptr;
}

void ControlAdapter::Realize() {
  if (!windowless_) return;
  if (parent_host_) {
    if (shown_) parent_host_->InvalidatePlace(this);
    parent_host_->Detach(this);
  }
  parent_host_ = nullptr;
  shown_ = false;
  windowless_ = false;
  hosted_ = HostedNode{};
  SetWidget(new ModelWidget(this));
  ApplyParent();
  ApplyFont();
  ApplyGeometry();
  ApplyCursor();
  ApplyHint();
  ApplyOpaque();
  ApplyVisible();
  if (ControlAdapter* parent = Of(control_->Parent())) parent->RestackChildren();
  RehostChildren();
  RestackChildren();
}

void ControlAdapter::RehostChildren() {
  auto* win = dynamic_cast<vcl::TWinControl*>(control_);
  if (!win) return;
  for (int i = 0; i < win->ControlCount(); ++i) {
    ControlAdapter* child = Of(win->Controls(i));
    if (!child || !child->initialized_) continue;
    // A windowed child whose widget was made before this control's view
    // (it got its view while it had no parent) is placed here now.
    if (!child->windowless_ &&
        (!child->widget_ || (Container() != nullptr && child->widget_->parentWidget() == Container())))
      continue;
    child->ApplyParent();
    child->ApplyGeometry();
    child->ApplyVisible();
  }
}

void ControlAdapter::Repaint() {
  if (widget_)
    widget_->update();
  else if (shown_ && parent_host_)
    parent_host_->InvalidateChild(this);
}

void ControlAdapter::Initialize() {
  if (!widget_ && !windowless_) SetWidget(new ModelWidget(this));
  ApplyParent();
  ApplyFont();
  ApplyGeometry();
  ApplyEnabled();
  ApplyCursor();
  ApplyHint();
  SyncAll();
  ApplyOpaque();
  initialized_ = true;
  ApplyVisible();
  // Children built before this control had a view (a container filled while it
  // had no parent, then put into a form not yet shown) follow it into its host
  // or, with widgets of their own, into its widget.
  RehostChildren();
  if (ControlAdapter* parent = Of(control_->Parent())) parent->RestackChildren();
  RestackChildren();
}

void ControlAdapter::Changed(vcl::TControl* /*control*/, vcl::Property what) {
  AccessibleChanged(control_, what);
  if ((!widget_ && !windowless_) || !initialized_) return;
  Sync(what);
}

void ControlAdapter::Sync(vcl::Property what) {
  using vcl::Property;
  switch (what) {
    case Property::Bounds:
      ApplyGeometry();
      break;
    case Property::Visible:
      ApplyVisible();
      break;
    case Property::Enabled:
      RefreshEnabledTree();
      break;
    case Property::Parent:
      ApplyParent();
      ApplyGeometry();
      ApplyVisible();
      if (ControlAdapter* parent = Of(control_->Parent())) parent->RestackChildren();
      break;
    case Property::Children:
      RestackChildren();
      break;
    case Property::Font:
      ApplyFont();
      Repaint();
      break;
    case Property::Cursor:
      ApplyCursor();
      break;
    case Property::Hint:
      ApplyHint();
      break;
    case Property::Focus:
      ApplyFocus();
      // The focus rectangle goes with the focus: the control that lost it
      // repaints as well as the one that got it.
      Repaint();
      break;
    default:
      ApplyOpaque();
      Repaint();
      break;
  }
}

void ControlAdapter::ApplyCursor() {
  if (widget_)
    widget_->setCursor(ToQCursorShape(control_->Cursor()));
  else if (parent_host_)
    parent_host_->CursorChanged(this);
}

void ControlAdapter::ApplyHint() {
  // A windowless control's hint is read when the tip is asked for.
  if (widget_) widget_->setToolTip(ShortHint(control_));
}

void ControlAdapter::ApplyParent() {
  ControlAdapter* parent = Of(control_->Parent());
  if (windowless_) {
    WindowlessHost* host = parent ? parent->ChildHost() : nullptr;
    ControlAdapter* panel = parent && parent->windowless_ ? parent : nullptr;
    if (host == parent_host_ && (!host || hosted_.parent == panel)) return;
    if (parent_host_) {
      if (shown_) parent_host_->InvalidatePlace(this);
      parent_host_->Detach(this);
    }
    shown_ = false;
    parent_host_ = host;
    if (host) host->Attach(this);
    RehostChildren();
    return;
  }
  // A windowed control needs a widget to live in.
  if (parent && parent->windowless_) parent->Realize();
  QWidget* container = parent ? parent->Container() : nullptr;
  if (container) {
    if (widget_->parentWidget() != container) widget_->setParent(container);
  } else if (widget_->parentWidget()) {
    widget_->hide();
    widget_->setParent(nullptr);
  }
}

void ControlAdapter::ApplyGeometry() {
  QRect r(control_->Left(), control_->Top(), control_->Width(), control_->Height());
  if (windowless_) {
    if (r == rect_) return;
    QRect old = parent_host_ ? parent_host_->VisiblePlaceOf(this) : QRect();
    rect_ = r;
    if (shown_ && parent_host_) {
      parent_host_->LayoutChanged();
      parent_host_->InvalidateArea(old);
      parent_host_->InvalidatePlace(this);
    }
    return;
  }
  if (widget_->geometry() != r) widget_->setGeometry(r);
}

void ControlAdapter::ApplyVisible() {
  if (windowless_) {
    if (!parent_host_) {
      shown_ = false;  // the parent's widget is gone
      return;
    }
    bool visible = control_->Visible();
    if (visible == shown_) return;
    // Hidden, the place shows what lies below; shown, only the control paints.
    if (shown_) parent_host_->InvalidatePlace(this);
    shown_ = visible;
    parent_host_->LayoutChanged();
    if (shown_) parent_host_->InvalidatePlace(this);
    return;
  }
  bool visible = control_->Visible() && Of(control_->Parent()) != nullptr;
  if (widget_->isHidden() == visible) widget_->setVisible(visible);
}

void ControlAdapter::ApplyEnabled() {
  Repaint();
}

void ControlAdapter::RefreshEnabledTree() {
  ApplyEnabled();
  if (auto* win = dynamic_cast<vcl::TWinControl*>(control_))
    for (int i = 0; i < win->ControlCount(); ++i)
      if (ControlAdapter* child = Of(win->Controls(i))) child->RefreshEnabledTree();
}

void ControlAdapter::ApplyFont() {
  if (!widget_) return;
  widget_->setFont(ToQFont(*control_->Font()));
}

void ControlAdapter::ApplyFocus() {
  auto* win = dynamic_cast<vcl::TWinControl*>(control_);
  if (win && widget_ && win->Focused() && !widget_->hasFocus()) widget_->setFocus(Qt::OtherFocusReason);
}

void ControlAdapter::ApplyOpaque() {
  if (windowless_) {
    bool opaque = Opaque();
    if (opaque != opaque_ && parent_host_) parent_host_->LayoutChanged();
    opaque_ = opaque;
    return;
  }
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
}

void ControlAdapter::RestackChildren() {
  auto* win = dynamic_cast<vcl::TWinControl*>(control_);
  if (windowless_) {
    if (parent_host_ && win) parent_host_->ChildrenChanged(this);
    return;
  }
  QWidget* container = Container();
  if (!win || !container) return;
  if (child_host_) child_host_->ChildrenChanged(nullptr);
  std::vector<QWidget*> wanted;
  wanted.reserve(win->ControlCount());
  for (int i = 0; i < win->ControlCount(); ++i) {
    ControlAdapter* child = Of(win->Controls(i));
    if (child && child->Widget() && child->Widget()->parentWidget() == container) wanted.push_back(child->Widget());
  }
  std::vector<QWidget*> current;
  std::vector<QWidget*> helpers;  // the kind's own parts (scroll bars) stay on top
  for (QObject* object : container->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->isWindow()) continue;
    if (WidgetAdapters().value(w, nullptr) && WidgetAdapters().value(w) != this)
      current.push_back(w);
    else if (w != container)
      helpers.push_back(w);
  }
  if (current == wanted) return;
  for (QWidget* w : wanted) w->raise();
  for (QWidget* w : helpers) w->raise();
}

void ControlAdapter::Paint(QPainter& /*painter*/, const QRect& /*dirty*/) {}

void ControlAdapter::NotePaint() {
  ++paint_count_;
  // The model's Paint() is a hook of its own (a fader places its knob there);
  // it may move other controls, which must not happen inside Qt's painting.
  if (control_->NeedsPaint() && !paint_hook_pending_) {
    paint_hook_pending_ = true;
    if (!widget_ && !hook_context_) hook_context_ = std::make_unique<QObject>();
    QMetaObject::invokeMethod(
        widget_ ? static_cast<QObject*>(widget_.data()) : hook_context_.get(),
        [this] {
          paint_hook_pending_ = false;
          if (control_->NeedsPaint()) control_->PaintControl();
        },
        Qt::QueuedConnection);
  }
}

// --- ModelWidget -------------------------------------------------------------

ModelWidget::ModelWidget(ControlAdapter* adapter, QWidget* parent) : QWidget(parent), adapter_(adapter) {
  setMouseTracking(true);
}

bool ModelWidget::event(QEvent* event) {
  // Tab belongs to the model's focus order, not to Qt's focus chain.
  if (RouteTab(adapter_->Control(), event)) return true;
  return QWidget::event(event);
}

void ModelWidget::paintEvent(QPaintEvent* event) {
  adapter_->NotePaint();
  QPainter painter(this);
  adapter_->Paint(painter, event->rect());
}

void ModelWidget::mousePressEvent(QMouseEvent* event) {
  if (adapter_->MouseHook(event)) return;
  MousePressed(adapter_->Control(), event, event->position().toPoint(), false);
}

void ModelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (adapter_->MouseHook(event)) return;
  MousePressed(adapter_->Control(), event, event->position().toPoint(), true);
}

void ModelWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (adapter_->MouseHook(event)) return;
  MouseReleased(adapter_->Control(), event, event->position().toPoint());
}

void ModelWidget::mouseMoveEvent(QMouseEvent* event) {
  if (adapter_->MouseHook(event)) return;
  MouseMoved(adapter_->Control(), event, event->position().toPoint());
}

void ModelWidget::keyPressEvent(QKeyEvent* event) {
  if (!KeyPressed(adapter_->Control(), event)) QWidget::keyPressEvent(event);
}

}  // namespace nuvrel::qt
