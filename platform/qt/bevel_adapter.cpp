// Bevels: sunken or raised boxes, frames and lines. The fader's knob mark
// is a lowered top line.
#include <QPainter>

#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/bevel.h"

namespace nuvrel::qt {

namespace {

class BevelAdapter : public ControlAdapter {
 public:
  explicit BevelAdapter(vcl::TBevel* bevel) : ControlAdapter(bevel), bevel_(bevel) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QColor first = SysColor(vcl::clBtnShadow), second = SysColor(vcl::clBtnHighlight);
    // Lowered puts the shadow colour first and the highlight second; raised swaps them. In the
    // line shapes first is the upper or left pixel and second the one next to it, so this single
    // swap turns them all over.
    if (bevel_->Style() == vcl::bsRaised) std::swap(first, second);
    int w = bevel_->Width(), h = bevel_->Height();
    QRect r(0, 0, w, h);
    switch (bevel_->Shape()) {
      case vcl::bsBox:
        Frame3D(painter, r, first, second);
        break;
      case vcl::bsFrame: {
        // Two rings offset by one pixel: the etched look.
        QRect outer(0, 0, w - 1, h - 1), inner(1, 1, w - 1, h - 1);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1. In a 10 by 10 bevel the outer ring spans pixels 0 to 8 and the
        // inner one 1 to 9. They cross at (8,1) and (1,8), where first wins because it is drawn
        // last.
        painter.setPen(second);
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        painter.setPen(first);
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        break;
      }
      case vcl::bsTopLine:
        painter.fillRect(QRect(0, 0, w, 1), first);
        painter.fillRect(QRect(0, 1, w, 1), second);
        break;
      case vcl::bsBottomLine:
        // Counted back from the height so both rows stay inside: h = 10 gives rows 8 and 9.
        painter.fillRect(QRect(0, h - 2, w, 1), first);
        painter.fillRect(QRect(0, h - 1, w, 1), second);
        break;
      case vcl::bsLeftLine:
        painter.fillRect(QRect(0, 0, 1, h), first);
        painter.fillRect(QRect(1, 0, 1, h), second);
        break;
      case vcl::bsRightLine:
        painter.fillRect(QRect(w - 2, 0, 1, h), first);
        painter.fillRect(QRect(w - 1, 0, 1, h), second);
        break;
      default:
        break;  // a spacer draws nothing
    }
  }

  bool OffersSystemMenu() const override { return true; }

 private:
  vcl::TBevel* bevel_;
};

}  // namespace

void RegisterBevelAdapter() {
  RegisterAdapter<vcl::TBevel, BevelAdapter>();
}

}  // namespace nuvrel::qt
