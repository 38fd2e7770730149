// The windowless controls inside one container widget. Shapes have no
// window of their own in the class library, and a panel needs none while it
// holds no windowed control: a widget each would make every LED segment and
// every meter column a widget for Qt to manage. Instead the nearest widget
// paints them, after its own painting and below its child widgets, in the
// model's order (a windowless panel's children above the panel), and hands
// them the mouse, topmost first.
#pragma once

#include <QObject>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <vector>

namespace nuvrel::vcl {
class TWinControl;
}

namespace nuvrel::qt {

class ControlAdapter;

// Controls of one list by their place along one axis, so that a dirty
// rectangle finds the few it touches among many (a window of meters).
struct PlaceIndex {
  bool by_y = false;
  int max_extent = 0;
  std::vector<std::pair<int, ControlAdapter*>> starts;  // sorted
  bool Empty() const { return starts.empty(); }
  void Build(const std::vector<ControlAdapter*>& nodes);
};

// What a host keeps of each windowless control it paints.
struct HostedNode {
  ControlAdapter* parent = nullptr;   // the windowless panel it lies in; nullptr: the host's own control
  std::vector<ControlAdapter*> kids;  // a windowless panel's windowless children, in the model's order
  bool kids_stale = true;
  // From the host's last layout pass, in the container's coordinates:
  QRect place;    // the control's rectangle
  QRect clip;     // the part inside its windowless panels; empty while it does not show
  QRect exposed;  // the clip less what opaque controls above it cover (the bounding rect when `odd`)
  QRegion odd;    // the exposed part when covers cut it into an odd shape
  bool is_rect = true;
  int order = 0;     // painting order
  PlaceIndex index;  // of `kids`, when there are many
  // The paint in progress.
  unsigned stamp = 0;
  int hits = 0;
  QRect hit;
};

class WindowlessHost : public QObject {
 public:
  // Lives as long as `container`, the widget that holds `parent`'s children.
  WindowlessHost(vcl::TWinControl* parent, QWidget* container);

  QWidget* Container() const { return container_; }

  // A windowless control starts or stops being painted here (its
  // ParentHost() says this host while it is attached).
  void Attach(ControlAdapter* child);
  void Detach(ControlAdapter* child);
  // The children of a windowless panel (nullptr: of the host's control) were
  // inserted, removed or reordered.
  void ChildrenChanged(ControlAdapter* panel);
  // A place, visibility or opacity changed: the layout is computed again
  // before the next paint, and repaints are whole places until then.
  void LayoutChanged() { layout_stale_ = true; }

  // The child's rectangle in the container, and the part of it that shows.
  QRect PlaceOf(const ControlAdapter* child) const;
  QRect VisiblePlaceOf(const ControlAdapter* child) const;

  // Repaints what the child shows of itself: not where an opaque control
  // above it covers it, so that neighbours it overlaps stay as they are.
  void InvalidateChild(const ControlAdapter* child);
  // Repaints everything in the child's visible place (what lies in it too).
  void InvalidatePlace(const ControlAdapter* child);
  void InvalidateArea(const QRect& area);
  // The child's cursor changed: shown at once when the mouse is over it.
  void CursorChanged(const ControlAdapter* child);

  // The topmost showing windowless control at `pos` (container coordinates).
  ControlAdapter* ChildAt(QPoint pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The windowless children of a panel (nullptr: of the host's control).
  const std::vector<ControlAdapter*>& Kids(ControlAdapter* panel);
  void Relayout();
  void Place(ControlAdapter* node, QPoint origin, const QRect& bounds, int& order);
  void Expose(ControlAdapter* node);
  void Collect(const std::vector<ControlAdapter*>& nodes, const PlaceIndex& index, const QRect& dirty);
  void Visit(ControlAdapter* node, const QRect& dirty);
  ControlAdapter* TopmostAt(const std::vector<ControlAdapter*>& nodes, QPoint pos);
  // Paints the children under the event's region; false when none lies there
  // and the container paints as usual.
  bool Paint(QEvent* event);
  // Repaints are handed to Qt together, as one region, once the model's
  // change is done: Qt merges every update into its dirty region one by
  // one, which grows with the square of their number.
  void Update(const QRect& area);
  void FlushUpdates();
  bool Mouse(QEvent* event);
  bool ToolTip(QEvent* event);
  void Hover(ControlAdapter* child);

  vcl::TWinControl* parent_;
  QWidget* container_;
  std::vector<ControlAdapter*> roots_;
  PlaceIndex roots_index_;
  bool roots_stale_ = true;
  bool layout_stale_ = true;
  QRegion opaque_cover_;  // what opaque children paint over completely
  unsigned stamp_ = 0;
  std::vector<ControlAdapter*> jobs_;  // kept between paints: no allocation per paint
  std::vector<QRect> pending_;         // areas to hand to Qt
  ControlAdapter* pressed_ = nullptr;  // holds the mouse while a button is down
  ControlAdapter* hovered_ = nullptr;  // whose cursor the container shows
};

}  // namespace nuvrel::qt
