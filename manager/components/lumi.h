// TLumi: one LED segment of a bar graph, a filled rectangle with a black
// one-pixel outline in one of two colours. The fill changes only when the
// segment switches, so a presentation repaints a segment exactly once per
// change of state.
#pragma once

#include "vcl/shape.h"

namespace nuvrel::components {

// (0, 255, 0), (128, 128, 128), (255, 0, 0) and (255, 128, 0).
constexpr vcl::TColor kLumiGreen = vcl::RGBColor(0, 255, 0);
constexpr vcl::TColor kLumiGrey = vcl::RGBColor(128, 128, 128);
constexpr vcl::TColor kLumiRed = vcl::RGBColor(255, 0, 0);
constexpr vcl::TColor kLumiOrange = vcl::RGBColor(255, 128, 0);

class TLumi : public vcl::TShape {
 public:
  explicit TLumi(vcl::TComponent* owner);

  vcl::TColor ColorOn() const { return color_on_; }
  // Takes effect the next time the segment switches on.
  void SetColorOn(vcl::TColor value) { color_on_ = value; }
  vcl::TColor ColorOff() const { return color_off_; }
  // Takes effect the next time the segment switches off.
  void SetColorOff(vcl::TColor value) { color_off_ = value; }
  // The segment's state (the form data calls it "_On").
  bool On() const { return on_; }
  void SetOn(bool value);

 private:
  vcl::TColor color_on_ = kLumiGreen;
  vcl::TColor color_off_ = kLumiGrey;
  bool on_ = false;
};

}  // namespace nuvrel::components
