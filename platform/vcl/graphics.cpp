/*
 * Keeps the state of fonts, pens, brushes, icons and pictures and reports real changes through
 * Changed, which fires OnChange. Setters compare first, so storing an equal value is silent.
 * Assign accepts a source of its own type, copies the fields directly and reports once; a source
 * of another type goes to TPersistent::Assign. The target's OnChange hook is left out of the copy,
 * so its owner stays connected.
 */
#include "vcl/graphics.h"

#include <cmath>

#include "user/icons.h"
#include "vcl/exceptions.h"
#include "winbase/resources.h"

namespace nuvrel::vcl {

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// A Height of -11 gives 8.25, rounded to 8; a positive Height yields a negative size.
int TFont::Size() const { return static_cast<int>(std::lround(-height_ * 72.0 / 96.0)); }

// Size 8 becomes 10.67, rounded to 11 and stored as -11, which Size reads back as 8.
void TFont::SetSize(int size) { SetHeight(-static_cast<int>(std::lround(size * 96.0 / 72.0))); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::SetCharset(int charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

// Height -11 gives 11; a cell height of 16 gives 16 / 1.15 = 13.9, rounded to 14.
int TFont::PixelHeight() const {
  if (height_ < 0) return -height_;
  // A positive height is the cell height, which includes the internal leading.
  return static_cast<int>(std::lround(height_ / 1.15));
}

void TFont::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TFont*>(&source);
  if (!other) return TPersistent::Assign(source);
  // Covers self-assignment too. The setters are bypassed below so that six differing fields still
  // cause one notification.
  if (*other == *this) return;
  name_ = other->name_;
  height_ = other->height_;
  style_ = other->style_;
  color_ = other->color_;
  pitch_ = other->pitch_;
  charset_ = other->charset_;
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TPen::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TPen*>(&source);
  if (!other) return TPersistent::Assign(source);
  if (other->color_ == color_ && other->width_ == width_ && other->style_ == style_) return;
  color_ = other->color_;
  width_ = other->width_;
  style_ = other->style_;
  Changed();
}

void TBrush::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TBrush::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TBrush*>(&source);
  if (!other) return TPersistent::Assign(source);
  if (other->color_ == color_ && other->style_ == style_) return;
  color_ = other->color_;
  style_ = other->style_;
  Changed();
}

TIcon::~TIcon() {
  if (handle_ && owned_) DestroyIcon(handle_);
}

void TIcon::SetHandle(HICON handle, bool owned) {
  if (handle == handle_ && owned == owned_) return;
  // When only the ownership flag changes, the handle must survive because it is kept.
  if (handle_ && owned_ && handle_ != handle) DestroyIcon(handle_);
  handle_ = handle;
  owned_ = owned && handle != nullptr;
  Changed();
}

// The fields are cleared before Changed, so a handler already sees an empty icon. If the icon
// owned the handle, destroying it is now up to the caller.
HICON TIcon::ReleaseHandle() {
  HICON h = handle_;
  handle_ = nullptr;
  owned_ = false;
  if (h) Changed();
  return h;
}

void TIcon::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TIcon*>(&source);
  if (!other) return TPersistent::Assign(source);
  SetHandle(other->handle_, false);
}

void TPicture::LoadFromResourceName(const std::string& name) {
  // The lookup comes before any field is touched, so a failed load leaves the old picture in
  // place.
  auto data = FindResource(name);
  if (!data) throw EResNotFound("Ressource " + name + " wurde nicht gefunden");
  resource_ = name;
  data_ = *data;
  Changed();
}

void TPicture::Clear() {
  if (data_.empty() && resource_.empty()) return;
  resource_.clear();
  data_ = {};
  Changed();
}

void TPicture::Assign(const TPersistent& source) {
  auto* other = dynamic_cast<const TPicture*>(&source);
  if (!other) return TPersistent::Assign(source);
  // Compares the address of the bytes, not their content: data_ is only a view, and copies share
  // the same storage.
  if (other->resource_ == resource_ && other->data_.data() == data_.data()) return;
  resource_ = other->resource_;
  data_ = other->data_;
  Changed();
}

}  // namespace nuvrel::vcl
