// Fonts, pens, brushes, icons and pictures, and the headless text metric.
#pragma once

#include <string>
#include <string_view>

#include "vcl/component.h"

namespace nuvrel::vcl {

// Common base of font, pen and brush: a value object that tells its owner of
// every change through OnChange (and nothing when a value stays the same).
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

class TFont : public TGraphicsObject {
 public:
  TFont() = default;
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // Height in pixels; negative values give the character height (the usual
  // form data value, -11 for an 8-point font), positive ones the cell height.
  int Height() const { return height_; }
  void SetHeight(int height);
  // Size in points at 96 pixels per inch; setting it sets Height = -round(size * 96 / 72).
  int Size() const;
  void SetSize(int size);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  int Charset() const { return charset_; }
  void SetCharset(int charset);
  // The character height in pixels, whatever sign Height has.
  int PixelHeight() const;

  void Assign(const TPersistent& source) override;
  friend bool operator==(const TFont& a, const TFont& b) {
    return a.name_ == b.name_ && a.height_ == b.height_ && a.style_ == b.style_ && a.color_ == b.color_ &&
           a.pitch_ == b.pitch_ && a.charset_ == b.charset_;
  }

 private:
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TFontStyles style_;
  TColor color_ = clWindowText;
  TFontPitch pitch_ = fpDefault;
  int charset_ = 1;  // DEFAULT_CHARSET
};

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

// An icon handle from LoadIconA. The icon destroys the handle only when it was
// given ownership (a shared icon, such as the tray icon, stays valid).
class TIcon : public TGraphicsObject {
 public:
  TIcon() = default;
  ~TIcon() override;
  HICON Handle() const { return handle_; }
  void SetHandle(HICON handle, bool owned = false);
  // Gives the handle up without destroying it.
  HICON ReleaseHandle();
  bool Empty() const { return handle_ == nullptr; }
  bool OwnsHandle() const { return owned_; }
  void Assign(const TPersistent& source) override;  // shares the handle, never owns it

 private:
  HICON handle_ = nullptr;
  bool owned_ = false;
};

// A picture: the bytes of an embedded image resource (PNG, BMP), which the
// presentation decodes; the model only keeps them and their name.
class TPicture : public TGraphicsObject {
 public:
  // Raises EResNotFound when no resource has this name.
  void LoadFromResourceName(const std::string& name);
  const std::string& ResourceName() const { return resource_; }
  std::string_view Data() const { return data_; }
  bool Empty() const { return data_.empty(); }
  void Clear();
  void Assign(const TPersistent& source) override;

 private:
  std::string resource_;
  std::string_view data_;
};

// Headless text metric, compatible with Arial / Liberation Sans: advance
// widths per character scaled to the font's pixel height. Bold text is about
// 6 % wider. Mnemonic markers are not measured: callers strip them first.
int TextWidth(const TFont& font, std::string_view text);
// Height of one line of text in the font.
int TextHeight(const TFont& font);

}  // namespace nuvrel::vcl
