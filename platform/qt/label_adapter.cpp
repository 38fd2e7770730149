// Labels: the caption in the label's font and colour, aligned and laid out
// as set, word-wrapped on request, on the label's colour unless transparent.
#include <QPainter>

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
    painter.setFont(Widget()->font());
    DrawCaption(painter, r, DisplayText(label_->Caption()), flags, ToQColor(label_->Font()->Color()),
                LooksEnabled(label_), label_->ShowAccelChar());
  }

 protected:
  bool Opaque() const override { return !label_->Transparent(); }

 private:
  vcl::TLabel* label_;
};

}  // namespace

void RegisterLabelAdapter() {
  RegisterAdapter<vcl::TLabel, LabelAdapter>();
}

}  // namespace nuvrel::qt
