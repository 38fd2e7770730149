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
    const QFont& font = Widget()->font();
    const QString text = DisplayText(label_->Caption());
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
