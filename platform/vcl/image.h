// TImage: a picture from an embedded resource.
#pragma once

#include "vcl/control.h"

namespace nuvrel::vcl {

// Holds a picture by value with three display flags; changes to either are announced by the
// control, whether made through a setter or on the object Picture() returns.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  TPicture* Picture() { return &picture_; }
  const TPicture* Picture() const { return &picture_; }
  // Copies into the member, so its OnChange link to the control stays.
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

}  // namespace nuvrel::vcl
