/*
 * Sets the segment's first fill in the constructor, because on_ starts false and SetOn(false)
 * would return before touching the brush.
 */
#include "manager/components/lumi.h"

namespace nuvrel::components {

using namespace vcl;

TLumi::TLumi(TComponent* owner) : TShape(owner) {
  SetShape(stRectangle);
  SetBounds(Left(), Top(), 16, 6);
  Pen()->SetColor(clBlack);
  Pen()->SetWidth(1);
  Brush()->SetColor(color_off_);
}

void TLumi::SetOn(bool value) {
  if (value == on_) return;
  Brush()->SetColor(value ? color_on_ : color_off_);
  on_ = value;
}

}  // namespace nuvrel::components
