// Track bars, drawn by the classic style. Dragging the thumb, or a click on
// the channel (one page towards the click), moves the model's position;
// arrow keys reach the model through the form's key handling.
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "qt/convert.h"
#include "qt/input.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/interaction.h"
#include "vcl/trackbar.h"

namespace nuvrel::qt {

namespace {

// Draws a track bar through the widget style and turns left-button input into positions of the
// model. Paint and MouseHook both build a fresh QStyleOptionSlider from the model, so the thumb
// that is hit-tested has the geometry of the one drawn. A press on the thumb starts a drag and
// records where it was gripped, and moves and the release then convert the mouse point back to a
// value. The position itself is kept in the model alone; the adapter holds only the drag state
// between events.
class TrackBarAdapter : public ControlAdapter {
 public:
  explicit TrackBarAdapter(vcl::TTrackBar* bar) : ControlAdapter(bar), bar_(bar) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    painter.fillRect(QRect(0, 0, bar_->Width(), bar_->Height()), ToQColor(bar_->Color()));
    QStyleOptionSlider option = Option();
    Widget()->style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, Widget());
  }

  bool MouseHook(QMouseEvent* event) override {
    QPoint p = event->position().toPoint();
    QStyle* style = Widget()->style();
    QStyleOptionSlider option = Option();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        if (event->button() != Qt::LeftButton) return false;
        // A false result ends the press here: it counts as handled, but neither a drag nor a page
        // step starts.
        if (!vcl::ui::MouseDown(bar_, p.x(), p.y(), vcl::mbLeft, ShiftState(event->modifiers(), event->buttons())))
          return true;
        QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Widget());
        if (handle.contains(p)) {
          dragging_ = true;
          // The grip offset along the bar's axis. ValueAt subtracts it, so the thumb does not jump
          // to put its edge under the mouse when the drag begins.
          grab_ = Horizontal() ? p.x() - handle.x() : p.y() - handle.y();
        } else {
          // A click beside the thumb moves it one page towards the click.
          bool before = Horizontal() ? p.x() < handle.x() : p.y() < handle.y();
          // A page size of zero or less would leave the click without effect or reverse it, so the
          // step is at least 1. At position 30 with a page of 10, a click left of the thumb asks
          // for 20.
          int step = bar_->PageSize() > 0 ? bar_->PageSize() : 1;
          vcl::ui::MoveTrackBar(bar_, bar_->Position() + (before ? -step : step));
        }
        return true;
      }
      case QEvent::MouseMove:
        if (dragging_) vcl::ui::MoveTrackBar(bar_, ValueAt(p, option));
        // The model hears of a move during a drag or while it has the capture on this bar; other
        // moves are consumed without being reported.
        if (dragging_ || vcl::ui::CaptureControl() == bar_)
          vcl::ui::MouseMove(bar_, p.x(), p.y(), ShiftState(event->modifiers(), event->buttons()));
        return true;
      case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton) return false;
        if (dragging_) vcl::ui::MoveTrackBar(bar_, ValueAt(p, option));
        // Cleared after the last position is set but before MouseUp, so the model's release
        // handling finds the drag finished.
        dragging_ = false;
        vcl::ui::MouseUp(bar_, p.x(), p.y(), vcl::mbLeft, ShiftState(event->modifiers(), event->buttons()));
        return true;
      default:
        return false;
    }
  }

  bool OffersSystemMenu() const override { return false; }

 protected:
  bool Opaque() const override { return true; }
  void Sync(vcl::Property what) override {
    // These properties change only what Paint draws, so a repaint is enough.
    if (what == vcl::Property::Position || what == vcl::Property::Range || what == vcl::Property::Style)
      Widget()->update();
    else
      ControlAdapter::Sync(what);
  }

 private:
  bool Horizontal() const { return bar_->Orientation() == vcl::trHorizontal; }

  QStyleOptionSlider Option() const {
    QStyleOptionSlider option;
    QWidget* w = Widget();
    option.initFrom(w);
    option.palette = ModelPalette(bar_, w->palette());
    option.rect = QRect(0, 0, bar_->Width(), bar_->Height());
    // Drops the flags initFrom took from the widget; the ones that count are set below from the
    // model.
    option.state = QStyle::State_None;
    if (LooksEnabled(bar_)) option.state |= QStyle::State_Enabled;
    if (bar_->Focused()) option.state |= QStyle::State_HasFocus;
    option.orientation = Horizontal() ? Qt::Horizontal : Qt::Vertical;
    if (Horizontal()) option.state |= QStyle::State_Horizontal;
    option.minimum = bar_->Min();
    option.maximum = bar_->Max();
    option.sliderPosition = option.sliderValue = bar_->Position();
    option.singleStep = bar_->LineSize();
    option.pageStep = bar_->PageSize();
    // The minimum is at the left or at the top (Qt's vertical sliders put it
    // at the bottom unless told otherwise).
    option.upsideDown = false;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.tickPosition = QSlider::NoTicks;
    if (bar_->TickStyle() != vcl::tsNone) {
      option.subControls |= QStyle::SC_SliderTickmarks;
      // An interval of 0 would let Qt choose its own spacing, hence the minimum of 1.
      option.tickInterval = std::max(1, bar_->Frequency());
      switch (bar_->TickMarks()) {
        case vcl::tmTopLeft:
          option.tickPosition = QSlider::TicksAbove;
          break;
        case vcl::tmBoth:
          option.tickPosition = QSlider::TicksBothSides;
          break;
        default:
          option.tickPosition = QSlider::TicksBelow;
          break;
      }
    }
    return option;
  }

  // Inverse of the style's thumb placement: turns a mouse point into a value, using the same
  // option that placed the thumb.
  int ValueAt(QPoint p, const QStyleOptionSlider& option) const {
    QStyle* style = Widget()->style();
    QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, Widget());
    QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Widget());
    int length = Horizontal() ? handle.width() : handle.height();
    int start = Horizontal() ? groove.x() : groove.y();
    // The thumb's leading edge can travel only the groove's length less its own.
    int span = (Horizontal() ? groove.width() : groove.height()) - length;
    int at = (Horizontal() ? p.x() : p.y()) - grab_ - start;
    // With a groove of 200 from 0, a thumb of 10, a range of 0 to 10 and a grip of 4, a mouse at
    // 99 gives 95 of 190 and so the value 5. Points beyond either end yield the minimum or
    // maximum, and the span is kept at 1 or more for a groove no longer than the thumb.
    return QStyle::sliderValueFromPosition(option.minimum, option.maximum, at, std::max(1, span), option.upsideDown);
  }

  vcl::TTrackBar* bar_;
  bool dragging_ = false;
  int grab_ = 0;
};

}  // namespace

void RegisterTrackBarAdapter() {
  RegisterAdapter<vcl::TTrackBar, TrackBarAdapter>();
}

}  // namespace nuvrel::qt
