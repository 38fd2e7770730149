// The windowless children of one container widget. Shapes have no window of
// their own in the class library, and a widget each would make every LED
// segment a widget of its own for Qt to manage: instead the parent's widget
// paints them, after its own painting and below its windowed children (the
// model keeps non-windowed children before windowed ones), and hands them
// the mouse, topmost first.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <vector>

namespace nuvrel::vcl {
class TWinControl;
}

namespace nuvrel::qt {

class ControlAdapter;

class WindowlessHost : public QObject {
 public:
  // Lives as long as `container`, the widget that holds `parent`'s children.
  WindowlessHost(vcl::TWinControl* parent, QWidget* container);

  QWidget* Container() const { return container_; }

  void Attach(ControlAdapter* child);
  void Detach(ControlAdapter* child);
  // The parent's children were inserted, removed or reordered.
  void ChildrenChanged();

  // Repaints what the child shows of itself: its rectangle except where an
  // opaque windowless sibling above it covers it, so that siblings it
  // overlaps are not painted again.
  void InvalidateChild(const ControlAdapter* child);
  // Repaints everything in `area` (a place a child left, its parent included).
  void InvalidateArea(const QRect& area);
  // The child's cursor changed: shown at once when the mouse is over it.
  void CursorChanged(const ControlAdapter* child);

  // The topmost shown windowless child at `pos` (container coordinates).
  ControlAdapter* ChildAt(QPoint pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The hosted children, in the model's order (first lowest).
  const std::vector<ControlAdapter*>& Children();
  // Paints the children under the event's region; false when none lies there
  // and the container paints as usual.
  bool Paint(QEvent* event);
  bool Mouse(QEvent* event);
  bool ToolTip(QEvent* event);
  void Hover(ControlAdapter* child);

  vcl::TWinControl* parent_;
  QWidget* container_;
  std::vector<ControlAdapter*> children_;
  bool stale_ = true;
  ControlAdapter* pressed_ = nullptr;  // holds the mouse while a button is down
  ControlAdapter* hovered_ = nullptr;  // whose cursor the container shows
  struct Job {
    ControlAdapter* child;
    QRegion clip;
  };
  std::vector<Job> jobs_;  // kept between paints: no allocation per paint
};

}  // namespace nuvrel::qt
