#include "vcl/types.h"

namespace nuvrel::vcl {

std::int32_t ColorToRGB(TColor color) {
  auto value = static_cast<std::uint32_t>(color);
  if ((value & 0x80000000u) == 0) return static_cast<std::int32_t>(value & 0x00FFFFFF);
  // The Windows 95 standard scheme, in 0x00BBGGRR.
  static constexpr std::int32_t kScheme[] = {
      0xC0C0C0,  // scroll bar
      0x808000,  // desktop
      0x800000,  // active caption
      0x808080,  // inactive caption
      0xC0C0C0,  // menu
      0xFFFFFF,  // window
      0x000000,  // window frame
      0x000000,  // menu text
      0x000000,  // window text
      0xFFFFFF,  // caption text
      0xC0C0C0,  // active border
      0xC0C0C0,  // inactive border
      0x808080,  // application workspace
      0x800000,  // highlight
      0xFFFFFF,  // highlight text
      0xC0C0C0,  // button face
      0x808080,  // button shadow
      0x808080,  // gray text
      0x000000,  // button text
      0xC0C0C0,  // inactive caption text
      0xFFFFFF,  // button highlight
      0x000000,  // 3D dark shadow
      0xDFDFDF,  // 3D light
      0x000000,  // tooltip text
      0xE1FFFF,  // tooltip background
  };
  unsigned index = value & 0xFF;
  if (index < sizeof kScheme / sizeof kScheme[0]) return kScheme[index];
  return 0;
}

}  // namespace nuvrel::vcl
