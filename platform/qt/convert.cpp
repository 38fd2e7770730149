/*
 * Turns model values into the Qt values the adapters draw with. The functions keep no state and
 * read the model afresh at each call, so a caller has to convert again after a change. ToQFont
 * gets its family from FamilyFor, and ModelPalette builds its colours through ToQColor, so a new
 * substitution or colour rule belongs in those two.
 */
#include "qt/convert.h"

#include "vcl/form.h"

namespace nuvrel::qt {

// Matching ignores case and outer spaces, so " arial " gives Liberation Sans. An unlisted name
// goes to Qt trimmed but otherwise unchanged.
QString FamilyFor(const std::string& name) {
  QString n = ToQString(name).trimmed();
  if (n.isEmpty() || n.compare("Arial", Qt::CaseInsensitive) == 0 ||
      n.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 || n.compare("Helvetica", Qt::CaseInsensitive) == 0 ||
      n.compare("System", Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (n.compare("Courier New", Qt::CaseInsensitive) == 0 || n.compare("Courier", Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  if (n.compare("Times New Roman", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Serif");
  return n;
}

// The two special values are caught before ColorToRGB and become fully transparent. Otherwise red
// is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(vcl::TColor color) {
  if (color == vcl::clNone || color == vcl::clDefault) return QColor(Qt::transparent);
  auto rgb = static_cast<std::uint32_t>(vcl::ColorToRGB(color));
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

Qt::CursorShape ToQCursorShape(vcl::TCursor cursor) {
  switch (cursor) {
    case vcl::crNone:
      return Qt::BlankCursor;
    case vcl::crCross:
      return Qt::CrossCursor;
    case vcl::crIBeam:
      return Qt::IBeamCursor;
    case vcl::crSizeNS:
      return Qt::SizeVerCursor;
    case vcl::crSizeWE:
      return Qt::SizeHorCursor;
    case vcl::crUpArrow:
      return Qt::UpArrowCursor;
    case vcl::crHourGlass:
      return Qt::WaitCursor;
    case vcl::crNo:
      return Qt::ForbiddenCursor;
    case vcl::crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

QString ShortHint(const vcl::TControl* control) {
  if (!control->ShowHint()) return {};
  const std::string& hint = control->Hint();
  // Without a '|' find returns npos and substr keeps the whole hint; "Open|Open a file" gives
  // "Open".
  return ToQString(hint.substr(0, hint.find('|')));
}

QFont ToQFont(const vcl::TFont& font) {
  QFont f(FamilyFor(font.Name()));
  // Qt rejects a pixel size of zero or less, so 1 is the minimum.
  f.setPixelSize(std::max(1, font.PixelHeight()));
  auto style = font.Style();
  f.setBold(style.Contains(vcl::fsBold));
  f.setItalic(style.Contains(vcl::fsItalic));
  f.setUnderline(style.Contains(vcl::fsUnderline));
  f.setStrikeOut(style.Contains(vcl::fsStrikeOut));
  // Crisp pixel text, as the fixed layouts were designed with.
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

QString DisplayText(const std::string& text) {
  QString s = ToQString(text);
  // Pairs go first: replacing lone '\r' first would turn "a\r\nb" into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

bool LooksEnabled(const vcl::TControl* control) {
  for (const vcl::TControl* c = control; c; c = c->Parent()) {
    // The form test precedes the Enabled test, so a disabled form still counts as enabled here. A
    // chain that ends without a form passes if nothing in it is disabled.
    if (dynamic_cast<const vcl::TForm*>(c)) return true;
    if (!c->Enabled()) return false;
  }
  return true;
}

QPalette ModelPalette(const vcl::TControl* control, const QPalette& base) {
  QPalette palette = base;
  auto* self = const_cast<vcl::TControl*>(control);
  QColor back = ToQColor(control->Color());
  QColor text = ToQColor(self->Font()->Color());
  // The three groups differ only in their text colour, which is grey when disabled. Roles not set
  // here keep their value from base.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, back);
    palette.setColor(group, QPalette::Button, ToQColor(vcl::clBtnFace));
    palette.setColor(group, QPalette::Base, back);
    palette.setColor(group, QPalette::Light, ToQColor(vcl::clBtnHighlight));
    palette.setColor(group, QPalette::Midlight, ToQColor(vcl::cl3DLight));
    palette.setColor(group, QPalette::Dark, ToQColor(vcl::clBtnShadow));
    palette.setColor(group, QPalette::Mid, ToQColor(vcl::clBtnShadow));
    palette.setColor(group, QPalette::Shadow, ToQColor(vcl::cl3DDkShadow));
    palette.setColor(group, QPalette::Highlight, ToQColor(vcl::clHighlight));
    palette.setColor(group, QPalette::HighlightedText, ToQColor(vcl::clHighlightText));
    QColor shown = group == QPalette::Disabled ? ToQColor(vcl::clGrayText) : text;
    palette.setColor(group, QPalette::WindowText, shown);
    palette.setColor(group, QPalette::ButtonText, shown);
    palette.setColor(group, QPalette::Text, shown);
  }
  return palette;
}

}  // namespace nuvrel::qt
