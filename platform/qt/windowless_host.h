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
  // A child's place, visibility or opacity changed: what the others expose
  // is computed again before it is used.
  void LayoutChanged() { layout_stale_ = true; }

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
  // A hosted child and the part of its rectangle that no opaque windowless
  // sibling above it covers (a rectangle, or a region where covers cut it
  // into an odd shape).
  struct Entry {
    ControlAdapter* child;
    QRect exposed;
    QRegion odd;
    bool is_rect = true;
  };
  // The hosted children, in the model's order (first lowest).
  const std::vector<Entry>& Children();
  // Recomputes what every child exposes, once the children's places,
  // visibility, opacity or order changed.
  void Relayout();
  // What one child exposes, computed from its siblings above.
  static void Expose(std::vector<Entry>& entries, std::size_t index);
  // Paints the children under the event's region; false when none lies there
  // and the container paints as usual.
  bool Paint(QEvent* event);
  bool Mouse(QEvent* event);
  bool ToolTip(QEvent* event);
  void Hover(ControlAdapter* child);

  vcl::TWinControl* parent_;
  QWidget* container_;
  std::vector<Entry> children_;
  bool stale_ = true;          // the order is to be read from the model again
  bool layout_stale_ = true;   // the exposed parts are to be computed again
  QRegion opaque_cover_;       // what opaque children paint over completely
  ControlAdapter* pressed_ = nullptr;  // holds the mouse while a button is down
  ControlAdapter* hovered_ = nullptr;  // whose cursor the container shows
  std::vector<std::size_t> jobs_;  // kept between paints: no allocation per paint
};

}  // namespace nuvrel::qt
