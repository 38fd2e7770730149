/*
 * Paints the edges, captions and focus marks of classic controls and measures the ink of rendered
 * text. The edge functions are Frame3D calls with pairs of system colours; Frame3D shrinks the
 * caller's rectangle, so calls in a row nest their rings and leave the area inside for the
 * content. DrawCaption leaves the mnemonic markers to Qt, while ShownText removes them itself and
 * returns a plain string.
 */
#include "qt/draw.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "qt/convert.h"

namespace nuvrel::qt {

QColor SysColor(vcl::TColor color) {
  return ToQColor(color);
}

void Frame3D(QPainter& painter, QRect& rect, const QColor& top_left, const QColor& bottom_right, int width) {
  // Stops early when the rectangle is used up: a 3x3 one with width 5 gets two rings.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    // The top and left strips stop one pixel short, so the top right and bottom left corners
    // belong to the bottom_right colour.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), top_left);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), top_left);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottom_right);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottom_right);
    rect.adjust(1, 1, -1, -1);
  }
}

void SunkenEdge(QPainter& painter, QRect& rect) {
  Frame3D(painter, rect, SysColor(vcl::clBtnShadow), SysColor(vcl::clBtnHighlight));
  Frame3D(painter, rect, SysColor(vcl::cl3DDkShadow), SysColor(vcl::cl3DLight));
}

void RaisedEdge(QPainter& painter, QRect& rect) {
  Frame3D(painter, rect, SysColor(vcl::clBtnHighlight), SysColor(vcl::cl3DDkShadow));
  Frame3D(painter, rect, SysColor(vcl::cl3DLight), SysColor(vcl::clBtnShadow));
}

void FlatBorder(QPainter& painter, QRect& rect) {
  QColor black = SysColor(vcl::clWindowFrame);
  Frame3D(painter, rect, black, black);
}

void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, int flags, const QColor& color,
                 bool enabled, bool mnemonics) {
  const QString& shown = text;
  // Without the flag Qt draws every '&' as it stands.
  if (mnemonics) flags |= Qt::TextShowMnemonic;
  if (enabled) {
    painter.setPen(color);
    painter.drawText(rect, flags, shown);
    return;
  }
  // The highlight copy goes first, one pixel down and right. In the other order it would cover
  // parts of the shadow text.
  painter.setPen(SysColor(vcl::clBtnHighlight));
  painter.drawText(rect.translated(1, 1), flags, shown);
  painter.setPen(SysColor(vcl::clBtnShadow));
  painter.drawText(rect, flags, shown);
}

QString ShownText(const QString& text, bool mnemonics) {
  if (!mnemonics) return text;
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The character after a marker is taken as it stands: "&&" gives "&", "A&B" gives "AB". A lone
    // '&' at the end stays.
    if (text[i] == QChar('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

InkSpan InkOf(const QFont& font, const QString& line, qreal ratio) {
  const QFontMetrics metrics(font);
  const int pad = metrics.height();  // room for ink before and past the advance
  const QSize size(metrics.horizontalAdvance(line) + 2 * pad, metrics.height());
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(pad, metrics.ascent()), line);
  }
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      // Pixels with the faintest alpha count as ink, so smoothed edges are included.
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  // A line without ink, such as one of spaces, gives the span 0 to 0.
  if (first < 0) return {};
  // Device columns become layout pixels, then the pad is taken off. With pad 10 and ratio 2, first
  // 21 and last 39 give 0.5 and 10.
  return {first / ratio - pad, (last + 1) / ratio - pad};
}

void FocusFrame(QPainter& painter, const QRect& rect) {
  // Every other pixel, as the platform's focus rectangle.
  QColor ink = SysColor(vcl::clWindowText);
  for (int x = rect.left(); x <= rect.right(); x += 2) {
    painter.fillRect(x, rect.top(), 1, 1, ink);
    painter.fillRect(x, rect.bottom(), 1, 1, ink);
  }
  for (int y = rect.top(); y <= rect.bottom(); y += 2) {
    painter.fillRect(rect.left(), y, 1, 1, ink);
    painter.fillRect(rect.right(), y, 1, 1, ink);
  }
}

}  // namespace nuvrel::qt
