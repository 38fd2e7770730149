/*
 * Turns edits of the pen, the brush or the shape kind into Changed calls that name the property
 * concerned.
 */
#include "vcl/shape.h"

namespace nuvrel::vcl {

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsDirect(0, 0, 65, 65);
  pen_.OnChange = [this](TObject*) { Changed(Property::Pen); };
  brush_.OnChange = [this](TObject*) { Changed(Property::Brush); };
}

void TShape::SetShape(TShapeType value) {
  if (value == shape_) return;
  shape_ = value;
  Changed(Property::Shape);
}

}  // namespace nuvrel::vcl
