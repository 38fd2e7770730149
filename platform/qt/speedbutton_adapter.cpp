// Speed buttons: a raised face that sinks while pressed or down (flat ones
// show no edge until then), with the glyph and the caption laid out as set.
#include <QFontMetrics>
#include <QPainter>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/picture.h"
#include "qt/registry.h"
#include "vcl/speedbutton.h"

namespace nuvrel::qt {

namespace {

// Paints a speed button straight from its model, so pressed, down, flat, layout and margin are
// read again on each paint. Only the decoded glyph strip is kept: SyncAll fills it, Sync refills
// it when the picture changes, and Paint has Glyph cut out the image for the current state. Paint
// works from back to front: face, edge, dither, glyph, caption, focus frame. The function at the
// end registers the adapter for its control class.
class SpeedButtonAdapter : public ControlAdapter {
 public:
  explicit SpeedButtonAdapter(vcl::TSpeedButton* button) : ControlAdapter(button), button_(button) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QRect r(0, 0, button_->Width(), button_->Height());
    painter.fillRect(r, SysColor(vcl::clBtnFace));
    bool sunk = button_->Pressed() || button_->Down();
    bool enabled = LooksEnabled(button_);
    if (button_->Flat()) {
      if (sunk) Frame3D(painter, r, SysColor(vcl::clBtnShadow), SysColor(vcl::clBtnHighlight));
    } else if (sunk) {
      Frame3D(painter, r, SysColor(vcl::cl3DDkShadow), SysColor(vcl::clBtnHighlight));
      Frame3D(painter, r, SysColor(vcl::clBtnShadow), SysColor(vcl::cl3DLight));
    } else {
      RaisedEdge(painter, r);
    }
    if (button_->Down() && !button_->Pressed()) {
      // A button that stays down shows the light dither of a latched key.
      QBrush dither(SysColor(vcl::clBtnHighlight), Qt::Dense4Pattern);
      painter.fillRect(r, dither);
    }
    // Glyph and caption are both placed inside r, so one shift moves them together. It comes after
    // the fills, which keeps the face itself in place.
    if (sunk) r.translate(1, 1);
    QPixmap glyph = Glyph(enabled, sunk);
    QString text = DisplayText(button_->Caption());
    painter.setFont(Widget()->font());
    QFontMetrics metrics(Widget()->font());
    QSize text_size = text.isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, text);
    // Spacing is the gap between two things, so it is 0 when either the glyph or the caption is
    // missing.
    int spacing = (glyph.isNull() || text.isEmpty()) ? 0 : button_->Spacing();
    bool horizontal = button_->Layout() == vcl::blGlyphLeft || button_->Layout() == vcl::blGlyphRight;
    int total =
        horizontal ? glyph.width() + spacing + text_size.width() : glyph.height() + spacing + text_size.height();
    int extent = horizontal ? r.width() : r.height();
    // A margin of 0 or more is the distance from the edge on the glyph's side; a negative one
    // centres the block. With extent 80, glyph 16, spacing 4 and text 30, total is 50 and start is
    // 15.
    int start = button_->Margin() >= 0 ? button_->Margin() : (extent - total) / 2;
    QRect glyph_rect, text_rect;
    switch (button_->Layout()) {
      case vcl::blGlyphLeft:
        glyph_rect =
            QRect(r.left() + start, r.top() + (r.height() - glyph.height()) / 2, glyph.width(), glyph.height());
        // QRect::right() is the last column inside the rectangle, hence the + 1. In the example
        // above the glyph covers columns 15 to 30 and the text begins at 35.
        text_rect = QRect(glyph_rect.right() + 1 + spacing, r.top(), text_size.width(), r.height());
        break;
      case vcl::blGlyphRight:
        // Here start counts from the right edge: with r 80 wide from 0, the glyph begins at 79 + 1
        // - 15 - 16 = 49.
        glyph_rect = QRect(r.right() + 1 - start - glyph.width(), r.top() + (r.height() - glyph.height()) / 2,
                           glyph.width(), glyph.height());
        text_rect = QRect(glyph_rect.left() - spacing - text_size.width(), r.top(), text_size.width(), r.height());
        break;
      case vcl::blGlyphTop:
        glyph_rect = QRect(r.left() + (r.width() - glyph.width()) / 2, r.top() + start, glyph.width(), glyph.height());
        text_rect = QRect(r.left(), glyph_rect.bottom() + 1 + spacing, r.width(), text_size.height());
        break;
      case vcl::blGlyphBottom:
        glyph_rect = QRect(r.left() + (r.width() - glyph.width()) / 2, r.bottom() + 1 - start - glyph.height(),
                           glyph.width(), glyph.height());
        text_rect = QRect(r.left(), glyph_rect.top() - spacing - text_size.height(), r.width(), text_size.height());
        break;
    }
    if (!glyph.isNull()) painter.drawPixmap(glyph_rect.topLeft(), glyph);
    if (!text.isEmpty())
      DrawCaption(painter, text_rect, text, Qt::AlignCenter, ToQColor(button_->Font()->Color()), enabled);
    // Measured from the control's full size, not from r, which has moved by a pixel when sunk.
    if (button_->ShowsFocus()) FocusFrame(painter, QRect(0, 0, button_->Width(), button_->Height()).adjusted(3, 3, -3, -3));
  }

 protected:
  bool Opaque() const override { return true; }
  void SyncAll() override { glyphs_ = DecodePicture(button_->Glyph()->Data()); }
  void Sync(vcl::Property what) override {
    if (what == vcl::Property::Picture) SyncAll();
    ControlAdapter::Sync(what);
  }

 private:
  // The glyph strip holds up to four images side by side: up, disabled, pressed, down.
  QPixmap Glyph(bool enabled, bool sunk) const {
    // Paint takes a null pixmap as no glyph and leaves out both the gap and the drawing.
    if (glyphs_.isNull()) return glyphs_;
    // At least 1, so the division below cannot be by zero.
    int count = std::max(1, button_->NumGlyphs());
    int width = glyphs_.width() / count;
    int index = 0;
    // Disabled comes before pressed, and pressed before down. A state whose image the strip lacks
    // falls back to the first one: in a 64 pixel strip of four, pressed copies from x = 32, while
    // a strip of two gives a pressed button image 0.
    if (!enabled && count > 1)
      index = 1;
    else if (button_->Pressed() && count > 2)
      index = 2;
    else if (sunk && count > 3)
      index = 3;
    return glyphs_.copy(index * width, 0, width, glyphs_.height());
  }

  vcl::TSpeedButton* button_;
  QPixmap glyphs_;
};

}  // namespace

void RegisterSpeedButtonAdapter() {
  RegisterAdapter<vcl::TSpeedButton, SpeedButtonAdapter>();
}

}  // namespace nuvrel::qt
