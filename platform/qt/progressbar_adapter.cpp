// Progress bars, drawn by the classic style (blocks unless Smooth).
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include "qt/convert.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/progressbar.h"

namespace nuvrel::qt {

namespace {

class ProgressBarAdapter : public ControlAdapter {
 public:
  explicit ProgressBarAdapter(vcl::TProgressBar* bar) : ControlAdapter(bar), bar_(bar) {}

  // The whole bar is drawn afresh from the model's current values, whatever part is dirty; no
  // progress state is kept here.
  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QWidget* w = Widget();
    QRect r(0, 0, bar_->Width(), bar_->Height());
    painter.fillRect(r, ToQColor(vcl::clBtnFace));
    QStyleOptionProgressBar option;
    // initFrom fills in rectangle, palette and state from the widget, so it has to run first; the
    // lines below then replace these with the model's.
    option.initFrom(w);
    option.palette = ModelPalette(bar_, w->palette());
    option.palette.setColor(QPalette::Highlight, ToQColor(vcl::clHighlight));
    option.rect = r;
    // Drops flags taken from the widget, such as focus and hover, so that only the model's enabled
    // state and orientation reach the style.
    option.state = QStyle::State_None;
    if (LooksEnabled(bar_)) option.state |= QStyle::State_Enabled;
    bool horizontal = bar_->Orientation() == vcl::pbHorizontal;
    if (horizontal) option.state |= QStyle::State_Horizontal;
    // The style works out the filled share itself: Min 0, Max 200 and Position 50 fill a quarter
    // of the bar.
    option.minimum = bar_->Min();
    option.maximum = bar_->Max();
    option.progress = bar_->Position();
    option.textVisible = false;
    option.bottomToTop = !horizontal;
    w->style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, w);
  }

 protected:
  bool Opaque() const override { return true; }

 private:
  vcl::TProgressBar* bar_;
};

}  // namespace

void RegisterProgressBarAdapter() {
  RegisterAdapter<vcl::TProgressBar, ProgressBarAdapter>();
}

}  // namespace nuvrel::qt
