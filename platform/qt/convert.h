// Conversions between the class library's values and Qt's: colours, fonts,
// strings, and the "looks enabled" rule the drawn controls share.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string>

#include "vcl/control.h"
#include "vcl/graphics.h"

namespace nuvrel::qt {

// The family that stands in for a Windows font name: Liberation Sans is
// metric-compatible with Arial, and the designs' "MS Sans Serif" is laid out
// for the same widths.
QString FamilyFor(const std::string& name);

QColor ToQColor(vcl::TColor color);
QFont ToQFont(const vcl::TFont& font);
Qt::CursorShape ToQCursorShape(vcl::TCursor cursor);
// A control's short hint (the part before '|') when it shows hints, else empty.
QString ShortHint(const vcl::TControl* control);

inline QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string FromQString(const QString& text) {
  return text.toStdString();
}

// Texts as the windows show them: a caption keeps its '&' markers for Qt's
// mnemonic drawing; "\r\n" becomes a plain line break.
QString DisplayText(const std::string& text);

// Whether a control is drawn in its enabled look: it and its parents are
// enabled, up to (not including) its form. A disabled form only refuses
// input, as a disabled top-level window does, and keeps its look.
bool LooksEnabled(const vcl::TControl* control);

// A palette in the control's colours (background, text) for style drawing.
QPalette ModelPalette(const vcl::TControl* control, const QPalette& base);

}  // namespace nuvrel::qt
