// Scroll boxes: a sunken frame around a clipping viewport that holds the
// children, and scroll bars while the content is larger than the client
// area. Moving a scroll bar scrolls through the model, which moves the
// children; their widgets follow.
#include <QPainter>
#include <QScrollBar>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/interaction.h"
#include "vcl/scrollbox.h"

namespace nuvrel::qt {

namespace {

constexpr int kBarExtent = 16;

// The model owns the scroll position and the bars only mirror it. A bar moved by the user passes
// its value to the model, and Layout() then writes the model's answer back to the bar; syncing_
// keeps that write from counting as another move.
class ScrollBoxAdapter : public ControlAdapter {
 public:
  explicit ScrollBoxAdapter(vcl::TScrollBox* box) : ControlAdapter(box), box_(box) {
    // The frame has to be set before the bars are made, because MakeBar() takes Widget() as their
    // parent. The bars are thus siblings of the viewport and do not scroll with the children.
    auto* frame = new ModelWidget(this);
    SetWidget(frame);
    viewport_ = new QWidget(frame);
    viewport_->setAutoFillBackground(true);
    horz_ = MakeBar(Qt::Horizontal, box_->HorzScrollBar());
    vert_ = MakeBar(Qt::Vertical, box_->VertScrollBar());
  }

  QWidget* Container() const override { return viewport_; }
  QScrollBar* HorizontalBar() const { return horz_; }

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QRect r(0, 0, box_->Width(), box_->Height());
    painter.fillRect(r, ToQColor(box_->Color()));
    if (box_->BorderStyle() != vcl::bsSingle) return;
    if (box_->Ctl3D())
      SunkenEdge(painter, r);
    else
      FlatBorder(painter, r);
  }

 protected:
  bool Opaque() const override { return true; }
  void SyncAll() override { Layout(); }
  void ApplyGeometry() override {
    ControlAdapter::ApplyGeometry();
    Layout();
  }
  // These properties can change the client area, the bars' range or value, or the viewport's
  // colour, so they need a new layout as well as a repaint.
  void Sync(vcl::Property what) override {
    switch (what) {
      case vcl::Property::Position:
      case vcl::Property::Range:
      case vcl::Property::Bevel:
      case vcl::Property::Color:
        Layout();
        Widget()->update();
        break;
      default:
        ControlAdapter::Sync(what);
        break;
    }
  }

 private:
  QScrollBar* MakeBar(Qt::Orientation orientation, vcl::TControlScrollBar* model) {
    auto* bar = new QScrollBar(orientation, Widget());
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, bar, model](int value) {
      // setRange() and setValue() in LayoutBar() emit valueChanged too; without this test a layout
      // would scroll the model and start itself again.
      if (syncing_) return;
      if (model->Kind() == vcl::sbHorizontal)
        vcl::ui::ScrollHorizontally(box_, value);
      else if (vcl::ui::CanInteract(box_))
        model->SetPosition(value);
      // The model's position (clamped, or refused) is what the bar shows.
      if (Of(box_) == this) Layout();
      (void)bar;
    });
    return bar;
  }

  void LayoutBar(QScrollBar* bar, const vcl::TControlScrollBar* model, QRect area) {
    bool shown = model->IsScrollBarVisible();
    if (shown) {
      int visible = model->Kind() == vcl::sbHorizontal ? box_->ClientWidth() : box_->ClientHeight();
      // The last position shows the end of the content: a Range of 500 in a client height of 200
      // gives 0 to 300. The range is set before the value, which Qt would otherwise clamp to the
      // old range.
      bar->setRange(0, std::max(0, model->Range() - visible));
      bar->setPageStep(std::max(1, visible));
      bar->setSingleStep(model->Increment());
      bar->setValue(model->Position());
      bar->setGeometry(area);
      // The bar lies over the edge of the viewport, not beside it, and has to stay above it.
      bar->raise();
    }
    bar->setVisible(shown);
  }

  void Layout() {
    // Still null while the constructor is setting the frame.
    if (!viewport_) return;
    syncing_ = true;
    // The border is taken to be equally thick on all sides: Width 204 and ClientWidth 200 give an
    // inset of 2.
    int inset = (box_->Width() - box_->ClientWidth()) / 2;
    viewport_->setGeometry(inset, inset, box_->ClientWidth(), box_->ClientHeight());
    QPalette palette = viewport_->palette();
    palette.setColor(QPalette::Window, ToQColor(box_->Color()));
    viewport_->setPalette(palette);
    int w = box_->ClientWidth(), h = box_->ClientHeight();
    // With both bars shown each stops short of the shared corner. For inset 2 and a client area of
    // 200 by 100, the horizontal bar is at (2, 86), 184 wide, and the vertical one at (186, 2), 84
    // high.
    bool both = box_->HorzScrollBar()->IsScrollBarVisible() && box_->VertScrollBar()->IsScrollBarVisible();
    LayoutBar(horz_, box_->HorzScrollBar(),
              QRect(inset, inset + h - kBarExtent, w - (both ? kBarExtent : 0), kBarExtent));
    LayoutBar(vert_, box_->VertScrollBar(),
              QRect(inset + w - kBarExtent, inset, kBarExtent, h - (both ? kBarExtent : 0)));
    syncing_ = false;
  }

  vcl::TScrollBox* box_;
  QWidget* viewport_ = nullptr;
  QScrollBar* horz_ = nullptr;
  QScrollBar* vert_ = nullptr;
  bool syncing_ = false;
};

}  // namespace

void RegisterScrollBoxAdapter() {
  RegisterAdapter<vcl::TScrollBox, ScrollBoxAdapter>();
}

}  // namespace nuvrel::qt
