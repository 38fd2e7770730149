// The adapter of one control: the control's view in the Qt presentation. It
// owns the control's widget, keeps it in step with every change the model
// reports (only what changed), paints the control from the model's state and
// hands the user's input to the model's interaction functions.
//
// One adapter class per control kind, registered against the model class
// (registry.h). A control of a class without an adapter of its own gets the
// adapter of its nearest registered base, so custom components derived from
// a panel or a shape are drawn as panels and shapes.
//
// A windowless adapter has no widget: the nearest widget among its parents
// paints it and gives it the mouse (windowless_host.h); Widget() is nullptr.
// Shapes are always windowless; panels are while they hold no windowed
// control, and get a widget of their own when one arrives.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "qt/windowless_host.h"
#include "vcl/control.h"
#include "vcl/presentation.h"

class QMouseEvent;
class QPainter;

namespace nuvrel::qt {

class ControlAdapter : public vcl::ControlView {
 public:
  explicit ControlAdapter(vcl::TControl* control);
  ~ControlAdapter() override;
  ControlAdapter(const ControlAdapter&) = delete;
  ControlAdapter& operator=(const ControlAdapter&) = delete;

  vcl::TControl* Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // The widget the children's widgets are placed in, at the control's client origin.
  virtual QWidget* Container() const { return widget_; }

  bool Windowless() const { return windowless_; }
  // A windowless control's rectangle in the host's container, its own
  // bounds as last applied, whether it shows itself, the host that paints it
  // (nullptr while it has none) and what that host keeps of it.
  QRect HostRect() const { return parent_host_ ? parent_host_->PlaceOf(this) : QRect(); }
  QRect LocalRect() const { return rect_; }
  bool Shown() const { return shown_; }
  WindowlessHost* ParentHost() const { return parent_host_; }
  HostedNode& Hosted() { return hosted_; }
  const HostedNode& Hosted() const { return hosted_; }
  // The widget that shows the control: its own, or the one painting it.
  QWidget* ShowingWidget() const;
  // Whether Paint() covers every pixel of the control's rectangle.
  bool PaintsOpaque() const { return windowless_ ? opaque_ : Opaque(); }
  // The host of the windowless children: the one of Container() (made on
  // first use; nullptr without a container), or a windowless panel's own host.
  WindowlessHost* ChildHost();
  // Gives a windowless panel a widget of its own (a windowed control
  // arrived in it); its windowless children move to that widget.
  void Realize();

  // Reads the control's whole state; called once, right after construction.
  void Initialize();

  void Changed(vcl::TControl* control, vcl::Property what) override;

  // Paints the control; `dirty` is the part that needs it. A windowless
  // control gets its parent's painter moved to its origin and clipped to
  // it, and sets the pen, brush and font it draws with.
  virtual void Paint(QPainter& painter, const QRect& dirty);
  // Whether Paint() draws nothing outside `dirty`: the painter of a
  // windowless control is then not clipped when `dirty` is a rectangle.
  virtual bool ClipsItself() const { return false; }
  // Called at the start of every paint of the control's widget: counts the
  // paint and lets the model's own Paint() run once it asked for it.
  void NotePaint();
  int PaintCount() const { return paint_count_; }
  void ResetPaintCount() { paint_count_ = 0; }

  // The kind's own use of the mouse before the model sees the event (a
  // pressed look, dragging a thumb); true keeps the event from the model.
  virtual bool MouseHook(QMouseEvent* /*event*/) { return false; }

  // Whether a right click that no pop-up menu takes opens the form's system
  // menu (background controls do; input controls do not).
  virtual bool OffersSystemMenu() const { return true; }

  // The adapter of a control (nullptr once the control is gone: the address
  // is only looked up), of a widget (or its nearest adapter ancestor).
  static ControlAdapter* Of(const vcl::TControl* control);
  static ControlAdapter* OfWidget(const QWidget* widget);

  // Deletes every adapter's widget (the presentation is ending); the
  // adapters stay with their controls and do nothing from then on.
  static void DropAllWidgets();

  // Keeps the children's widgets in the model's order (first child lowest).
  void RestackChildren();
  // Re-applies the enabled look to this control and everything in it.
  void RefreshEnabledTree();

 protected:
  // Installs the widget (the adapter owns it). Subclasses call it in their constructor.
  void SetWidget(QWidget* widget);
  // Makes the adapter windowless; subclasses call it in their constructor instead of SetWidget.
  void SetWindowless() { windowless_ = true; }
  // Repaints the whole control (its widget, or its place in the parent's widget).
  void Repaint();
  // The kind's own reaction to a change; the base handles the common ones.
  virtual void Sync(vcl::Property what);
  // Applies the kind's own state at initialisation.
  virtual void SyncAll() {}
  virtual void ApplyGeometry();
  virtual void ApplyVisible();
  virtual void ApplyEnabled();
  virtual void ApplyFont();
  virtual void ApplyFocus();
  void ApplyCursor();
  void ApplyHint();
  // Whether the widget paints every one of its pixels (Qt then leaves what
  // lies below alone when it repaints).
  virtual bool Opaque() const { return false; }
  void ApplyOpaque();
  void ApplyParent();
  // A windowless panel's windowless children follow it to its host.
  void RehostChildren();

 private:
  vcl::TControl* control_;
  QPointer<QWidget> widget_;
  QPointer<WindowlessHost> child_host_;
  // Windowless only.
  bool windowless_ = false;
  QPointer<WindowlessHost> parent_host_;
  QRect rect_;
  bool shown_ = false;
  bool opaque_ = false;  // as last told to the host
  HostedNode hosted_;
  std::unique_ptr<QObject> hook_context_;  // queued paint hooks die with the adapter
  int paint_count_ = 0;
  bool paint_hook_pending_ = false;
  bool initialized_ = false;
};

// The widget of a drawn control: paints through its adapter and gives every
// mouse and key event to the model.
class ModelWidget : public QWidget {
 public:
  ModelWidget(ControlAdapter* adapter, QWidget* parent = nullptr);
  ControlAdapter* Adapter() const { return adapter_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ControlAdapter* adapter_;
};

}  // namespace nuvrel::qt
