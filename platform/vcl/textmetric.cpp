// Advance widths of Arial / Liberation Sans (the two are metric-compatible),
// in thousandths of the em, for the printable ASCII characters. Characters
// beyond ASCII take the width of their base letter where one is obvious.
#include <cmath>
#include <cstdint>

#include "vcl/graphics.h"

namespace nuvrel::vcl {
namespace {

constexpr short kRegular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' ' .. '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                // '0' .. '9'
    278, 278, 584, 584, 584, 556, 1015,                                              // ':' .. '@'
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                 // 'A' .. 'M'
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                 // 'N' .. 'Z'
    278, 278, 278, 469, 556, 333,                                                    // '[' .. '`'
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                 // 'a' .. 'm'
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                 // 'n' .. 'z'
    334, 260, 334, 584,                                                              // '{' .. '~'
};

constexpr short kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    333, 333, 584, 584, 584, 611, 975,
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,
    333, 278, 333, 584, 556, 333,
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,
    389, 280, 389, 584,
};

// Width of one code point in thousandths of the em.
int Advance(char32_t c, bool bold) {
  const short* table = bold ? kBold : kRegular;
  if (c >= 32 && c < 127) return table[c - 32];
  switch (c) {
    case U'ä': case U'à': case U'á': case U'â': return table['a' - 32];
    case U'ö': case U'ó': case U'ò': case U'ô': return table['o' - 32];
    case U'ü': case U'ú': case U'ù': case U'û': return table['u' - 32];
    case U'é': case U'è': case U'ê': return table['e' - 32];
    case U'Ä': return table['A' - 32];
    case U'Ö': return table['O' - 32];
    case U'Ü': return table['U' - 32];
    case U'ß': return 611;
    case U'°': return 400;
    case U'µ': return 577;
    case U'©': case U'®': return 737;
    case U'™': return 1000;
    case U'∞': return 713;
    default: return 556;
  }
}

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < text.size(); ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

}  // namespace

int TextWidth(const TFont& font, std::string_view text) {
  bool bold = font.Style().Contains(fsBold);
  long thousandths = 0;
  for (std::size_t i = 0; i < text.size();) thousandths += Advance(NextCodePoint(text, i), bold);
  return static_cast<int>(std::lround(thousandths * font.PixelHeight() / 1000.0));
}

int TextHeight(const TFont& font) {
  // Ascent 0.905 em plus descent 0.212 em, rounded up each as the font
  // rasteriser does: 11 px gives 14, 13 px gives 16.
  int em = font.PixelHeight();
  return static_cast<int>(std::ceil(em * 0.905)) + static_cast<int>(std::ceil(em * 0.212)) + 1;
}

}  // namespace nuvrel::vcl
