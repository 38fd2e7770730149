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

// Text in a rectangle with Qt alignment flags; '&' marks mnemonics unless
// `mnemonics` is false. Disabled text is embossed in the classic way.
void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, int flags, const QColor& color,
                 bool enabled, bool mnemonics = true);

}  // namespace nuvrel::qt
