// Labels: the caption in the label's font and colour, aligned and laid out
// as set, word-wrapped on request, on the label's colour unless transparent.
// A transparent label keeps its laid-out text as an image: it lies over
// other controls (a meter's guide dots) and is painted again with each of
// their changes, which must not lay the text out every time.
#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/label.h"

namespace nuvrel::qt {

namespace {

// An auto-sized label is as wide as the model measures its text. Where the
// font on screen lays the line out a fraction wider, so that the ink of its
// last letter would be cut at the edge, the letters move that fraction
// closer together.
void FitLine(QFont& font, const QString& line, int width, qreal ratio) {
  if (line.size() < 2 || line.contains(QChar('\n'))) return;
  // Glyphs stand on whole device pixels: moving the last one by the
  // overflow moves the others by their share of it, rounded.
  qreal overflow = InkOf(font, line, ratio).right - width;
  qreal spacing = 0;
  for (int tries = 0; overflow > 0 && tries < 3; ++tries) {
    spacing -= overflow / static_cast<qreal>(line.size() - 1);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    overflow = InkOf(font, line, ratio).right - width;
  }
}

class LabelAdapter : public ControlAdapter {
 public:
  explicit LabelAdapter(vcl::TLabel* label) : ControlAdapter(label), label_(label) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QRect r(0, 0, label_->Width(), label_->Height());
    if (!label_->Transparent()) painter.fillRect(r, ToQColor(label_->Color()));
    int flags = 0;
    switch (label_->Alignment()) {
      case vcl::taRightJustify:
        flags |= Qt::AlignRight;
        break;
      case vcl::taCenter:
        flags |= Qt::AlignHCenter;
        break;
      default:
        flags |= Qt::AlignLeft;
        break;
    }
    switch (label_->Layout()) {
      case vcl::tlCenter:
        flags |= Qt::AlignVCenter;
        break;
      case vcl::tlBottom:
        flags |= Qt::AlignBottom;
        break;
      default:
        flags |= Qt::AlignTop;
        break;
    }
    if (label_->WordWrap()) flags |= Qt::TextWordWrap;
    QFont font = Widget()->font();
    const QString text = DisplayText(label_->Caption());
    if (label_->AutoSize() && !label_->WordWrap() && label_->Alignment() == vcl::taLeftJustify)
      FitLine(font, ShownText(text, label_->ShowAccelChar()), r.width(), painter.device()->devicePixelRatioF());
    const QColor color = ToQColor(label_->Font()->Color());
    const bool enabled = LooksEnabled(label_);
    if (!label_->Transparent()) {
      painter.setFont(font);
      DrawCaption(painter, r, text, flags, color, enabled, label_->ShowAccelChar());
      return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    TextLook look{text, font.key(), r.size(), flags, color.rgba(), enabled, label_->ShowAccelChar(), ratio};
    if (!(look == text_look_)) {
      text_image_ = QImage(r.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      text_image_.setDevicePixelRatio(ratio);
      text_image_.fill(Qt::transparent);
      QPainter image_painter(&text_image_);
      image_painter.setFont(font);
      DrawCaption(image_painter, r, text, flags, color, enabled, look.mnemonics);
      text_look_ = look;
    }
    painter.drawImage(QPoint(0, 0), text_image_);
  }

 protected:
  bool Opaque() const override { return !label_->Transparent(); }

 private:
  // Everything the laid-out text of a transparent label depends on.
  struct TextLook {
    QString text;
    QString font;
    QSize size;
    int flags = 0;
    QRgb color = 0;
    bool enabled = false;
    bool mnemonics = false;
    qreal ratio = 0;
    bool operator==(const TextLook&) const = default;
  };

  vcl::TLabel* label_;
  TextLook text_look_;
  QImage text_image_;
};

}  // namespace

void RegisterLabelAdapter() {
  RegisterAdapter<vcl::TLabel, LabelAdapter>();
}

}  // namespace nuvrel::qt
