// The analog output's volume law between a fader position (0 to 255) and a
// channel volume (0 to 65535): v = log10(p + 1) x G and p = 10^(v / G) - 1,
// G = 65535 / log10(255), both rounded to the nearest integer. Position 0 is
// silence; 254 and 255 are full volume, which reads back as 254; every other
// position reads back as itself.
#pragma once

#include <algorithm>
#include <cmath>

#include "manager/components/rounding.h"

namespace nuvrel::manager {

inline const double kVolumeScale = 65535.0 / std::log10(255.0);

inline int FaderVolume(int position) {
  if (position <= 0) return 0;
  return std::min(65535, components::RoundHalfEven(std::log10(position + 1.0) * kVolumeScale));
}

// The position of a volume read back, kept within the fader's range (a
// damaged fader design or volume word must not put it outside).
inline int FaderPosition(int volume, int min, int max) {
  const int v = std::clamp(volume, 0, 65535);
  const int p = components::RoundHalfEven(std::pow(10.0, v / kVolumeScale) - 1.0);
  return std::clamp(p, std::min(min, max), std::max(min, max));
}

}  // namespace nuvrel::manager
