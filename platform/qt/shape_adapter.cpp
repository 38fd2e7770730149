// Shapes: a filled figure with an outline. An LED segment is a rectangle
// shape whose brush colour is its state: the model reports a colour change
// once, and only the segment's rectangle is repainted. Shapes are windowless:
// the parent's widget paints them, so a meter's column is one widget.
#include <QPainter>
#include <algorithm>

#include "qt/convert.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/shape.h"
#include "vcl/wincontrol.h"

namespace nuvrel::qt {

namespace {

Qt::PenStyle PenStyle(vcl::TPenStyle style) {
  switch (style) {
    case vcl::psDash:
      return Qt::DashLine;
    case vcl::psDot:
      return Qt::DotLine;
    case vcl::psDashDot:
      return Qt::DashDotLine;
    case vcl::psDashDotDot:
      return Qt::DashDotDotLine;
    case vcl::psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

Qt::BrushStyle BrushStyle(vcl::TBrushStyle style) {
  switch (style) {
    case vcl::bsClear:
      return Qt::NoBrush;
    case vcl::bsHorizontal:
      return Qt::HorPattern;
    case vcl::bsVertical:
      return Qt::VerPattern;
    case vcl::bsFDiagonal:
      return Qt::FDiagPattern;
    case vcl::bsBDiagonal:
      return Qt::BDiagPattern;
    case vcl::bsCross:
      return Qt::CrossPattern;
    case vcl::bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

class ShapeAdapter : public ControlAdapter {
 public:
  explicit ShapeAdapter(vcl::TShape* shape) : ControlAdapter(shape), shape_(shape) { SetWindowless(); }

  void Paint(QPainter& painter, const QRect& dirty) override {
    const vcl::TPen* pen = shape_->Pen();
    const vcl::TBrush* brush = shape_->Brush();
    int w = shape_->Width(), h = shape_->Height();
    vcl::TShapeType type = shape_->Shape();
    QRect r(0, 0, w, h);
    if (type == vcl::stSquare || type == vcl::stRoundSquare || type == vcl::stCircle) {
      int side = std::min(w, h);
      r = QRect((w - side) / 2, (h - side) / 2, side, side);
    }
    int pw = pen->Style() == vcl::psClear ? 0 : std::max(1, pen->Width());
    QColor pen_color = ToQColor(pen->Color());
    QColor fill = ToQColor(brush->Color());
    if (Plain()) {
      // The common case (LED segments): exact pixels, no rasteriser
      // rounding, and only within `dirty`.
      painter.fillRect(r & dirty, pen_color);
      painter.fillRect(r.adjusted(pw, pw, -pw, -pw) & dirty, fill);
      return;
    }
    painter.setPen(pw > 0 ? QPen(pen_color, pw, PenStyle(pen->Style()), Qt::SquareCap, Qt::MiterJoin)
                          : QPen(Qt::NoPen));
    painter.setBrush(QBrush(fill, BrushStyle(brush->Style())));
    if (brush->Style() != vcl::bsSolid && brush->Style() != vcl::bsClear)
      painter.setBackground(ToQColor(shape_->Parent() ? shape_->Parent()->Color() : vcl::clBtnFace));
    QRectF outline = QRectF(r).adjusted(pw / 2.0, pw / 2.0, -pw / 2.0 - (pw ? 0 : 1), -pw / 2.0 - (pw ? 0 : 1));
    if (pw == 1) outline = QRectF(r).adjusted(0, 0, -1, -1);
    switch (type) {
      case vcl::stRoundRect:
      case vcl::stRoundSquare: {
        qreal radius = std::min(r.width(), r.height()) / 4.0;
        painter.drawRoundedRect(outline, radius, radius);
        break;
      }
      case vcl::stEllipse:
      case vcl::stCircle:
        painter.drawEllipse(outline);
        break;
      default:
        painter.drawRect(outline);
        break;
    }
  }

  bool ClipsItself() const override { return Plain(); }

 protected:
  bool Opaque() const override {
    auto type = shape_->Shape();
    return type == vcl::stRectangle && shape_->Brush()->Style() == vcl::bsSolid &&
           shape_->Pen()->Style() != vcl::psClear;
  }

 private:
  // A solid rectangle with a solid outline: drawn as two fills.
  bool Plain() const {
    auto type = shape_->Shape();
    vcl::TPenStyle pen = shape_->Pen()->Style();
    return (type == vcl::stRectangle || type == vcl::stSquare) && pen != vcl::psClear &&
           PenStyle(pen) == Qt::SolidLine && shape_->Brush()->Style() == vcl::bsSolid;
  }

  vcl::TShape* shape_;
};

}  // namespace

void RegisterShapeAdapter() {
  RegisterAdapter<vcl::TShape, ShapeAdapter>();
}

}  // namespace nuvrel::qt
