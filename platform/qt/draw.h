// The classic 3-D look the fixed layouts were designed for, drawn with the
// system colours of the class library (vcl::ColorToRGB).
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "vcl/types.h"

class QPainter;
class QFont;

namespace nuvrel::qt {

QColor SysColor(vcl::TColor color);

// One frame ring of `width` pixels: top and left in `top_left`, bottom and
// right in `bottom_right`; shrinks `rect` by the ring.
void Frame3D(QPainter& painter, QRect& rect, const QColor& top_left, const QColor& bottom_right, int width = 1);

// The two-ring edges: a sunken field (edits, scroll boxes) and a raised button.
void SunkenEdge(QPainter& painter, QRect& rect);
void RaisedEdge(QPainter& painter, QRect& rect);
// A one-pixel black frame (a flat control's single border).
void FlatBorder(QPainter& painter, QRect& rect);

// The dotted focus rectangle of the classic look, inside `rect`.
void FocusFrame(QPainter& painter, const QRect& rect);

// Text in a rectangle with Qt alignment flags; '&' marks mnemonics unless
// `mnemonics` is false. Disabled text is embossed in the classic way.
void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, int flags, const QColor& color,
                 bool enabled, bool mnemonics = true);

// The caption as it shows: without its mnemonic markers ("&&" shows one '&').
QString ShownText(const QString& text, bool mnemonics = true);

// The columns that the ink of one line of text covers when it is drawn from
// x = 0 at the device pixel ratio `ratio`: the first and one past the last,
// in the layout's pixels (halves at ratio 2). Rendered, not taken from the
// outlines: hinting moves ink, and a letter's ink may reach to the end of
// its advance or past it.
struct InkSpan {
  qreal left = 0;
  qreal right = 0;
};
InkSpan InkOf(const QFont& font, const QString& line, qreal ratio);

}  // namespace nuvrel::qt
