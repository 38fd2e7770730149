// Group boxes: the etched frame with the caption in its top edge.
#include <QFontMetrics>
#include <QPainter>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/groupbox.h"

namespace nuvrel::qt {

namespace {

// Paints from back to front on each call: the face, the frame, a patch of face colour that
// interrupts the top line, and the caption on that patch. The order matters, since each step
// covers part of the one before.
class GroupBoxAdapter : public ControlAdapter {
 public:
  explicit GroupBoxAdapter(vcl::TGroupBox* box) : ControlAdapter(box), box_(box) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QRect r(0, 0, box_->Width(), box_->Height());
    QColor face = ToQColor(box_->Color());
    painter.fillRect(r, face);
    painter.setFont(Widget()->font());
    QFontMetrics metrics(Widget()->font());
    // The top line runs through the middle of the caption: a font height of 16 puts the frame at y
    // = 8.
    int line = metrics.height() / 2;
    QRect frame(0, line, r.width(), r.height() - line);
    if (box_->Ctl3D()) {
      // Etched: a shadow ring with a highlight ring one pixel inside it.
      QRect outer = frame.adjusted(0, 0, -1, -1);
      QRect inner = frame.adjusted(1, 1, 0, 0);
      // drawRect covers one pixel more than the rectangle's width and height, hence the -1. The
      // highlight goes first so that the shadow wins where the rings cross.
      painter.setPen(SysColor(vcl::clBtnHighlight));
      painter.drawRect(inner.adjusted(0, 0, -1, -1));
      painter.setPen(SysColor(vcl::clBtnShadow));
      painter.drawRect(outer.adjusted(0, 0, -1, -1));
    } else {
      painter.setPen(SysColor(vcl::clWindowFrame));
      painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    QString text = DisplayText(box_->Caption());
    // Without a caption the top line stays unbroken.
    if (text.isEmpty()) return;
    QRect text_rect = metrics.boundingRect(QRect(8, 0, r.width() - 16, metrics.height()),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
    // One more pixel on each side keeps the frame line off the letters.
    text_rect.adjust(-1, 0, 1, 0);
    painter.fillRect(text_rect, face);
    DrawCaption(painter, text_rect, text, Qt::AlignCenter, ToQColor(box_->Font()->Color()), LooksEnabled(box_));
  }

 protected:
  // Holds because Paint fills the whole control before anything else.
  bool Opaque() const override { return true; }

 private:
  vcl::TGroupBox* box_;
};

}  // namespace

void RegisterGroupBoxAdapter() {
  RegisterAdapter<vcl::TGroupBox, GroupBoxAdapter>();
}

}  // namespace nuvrel::qt
