/*
 * Gives a bevel its starting size and reports a shape or style to the control base only when it
 * differs.
 */
#include "vcl/bevel.h"

namespace nuvrel::vcl {

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBoundsDirect(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape value) {
  if (value == shape_) return;
  shape_ = value;
  Changed(Property::Shape);
}

void TBevel::SetStyle(TBevelStyle value) {
  if (value == style_) return;
  style_ = value;
  // Style is reported as Property::Shape too.
  Changed(Property::Shape);
}

}  // namespace nuvrel::vcl
