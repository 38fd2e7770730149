/*
 * An image control of 105 by 105 pixels that reports picture and display flag changes alike as
 * Property::Picture.
 */
#include "vcl/image.h"

namespace nuvrel::vcl {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsDirect(0, 0, 105, 105);
  // Edits made directly through Picture() reach the control this way too.
  picture_.OnChange = [this](TObject*) { Changed(Property::Picture); };
}

void TImage::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  Changed(Property::Picture);
}

void TImage::SetCenter(bool value) {
  if (value == center_) return;
  center_ = value;
  Changed(Property::Picture);
}

void TImage::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed(Property::Picture);
}

}  // namespace nuvrel::vcl
