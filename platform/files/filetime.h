// Windows' file time: 100-nanosecond intervals since 1601-01-01 (UTC).
#pragma once

#include <cstdint>

#include "winbase/wintypes.h"

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

namespace nuvrel::files {

inline FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds = 0) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // Seconds are scaled to ticks before the nanoseconds are added: 1 s and 250 ns after 1970 give
  // 116444736010000002, which the next line splits into its low and high 32 bits.
  auto ticks = static_cast<std::uint64_t>((seconds + kSecondsFrom1601To1970) * 10000000 + nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace nuvrel::files
