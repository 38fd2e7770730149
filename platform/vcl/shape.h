// TShape: a filled geometric shape with an outline. LED segments derive from it,
// so a change of the brush colour tells the view exactly once, and an
// assignment of the colour it already has tells nothing.
#pragma once

#include "vcl/control.h"

namespace nuvrel::vcl {

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType value);
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  const TPen* Pen() const { return &pen_; }
  const TBrush* Brush() const { return &brush_; }
  void SetPen(const TPen& pen) { pen_.Assign(pen); }
  void SetBrush(const TBrush& brush) { brush_.Assign(brush); }

 private:
  TShapeType shape_ = stRectangle;
  TPen pen_;
  TBrush brush_;
};

}  // namespace nuvrel::vcl
