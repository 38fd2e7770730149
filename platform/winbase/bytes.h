// Little-endian fields of byte records (driver records, Windows structures).
// Records are read and written field by field at fixed offsets, never by
// casting packed structures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace nuvrel {

inline std::uint16_t LoadLE16(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint32_t LoadLE32(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline std::int32_t LoadLE32s(const void* p) { return static_cast<std::int32_t>(LoadLE32(p)); }
inline void StoreLE16(void* p, std::uint16_t v) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreLE32(void* p, std::uint32_t v) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
  b[2] = static_cast<std::uint8_t>(v >> 16);
  b[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void StoreLE32s(void* p, std::int32_t v) { StoreLE32(p, static_cast<std::uint32_t>(v)); }

// A zero-terminated string field of fixed width: at most width - 1 bytes are
// kept, the rest is zero-filled.
inline void StoreFixedString(void* p, std::size_t width, const std::string& s) {
  auto* b = static_cast<char*>(p);
  std::memset(b, 0, width);
  if (width > 0) std::memcpy(b, s.data(), s.size() < width - 1 ? s.size() : width - 1);
}
inline std::string LoadFixedString(const void* p, std::size_t width) {
  const auto* b = static_cast<const char*>(p);
  std::size_t n = 0;
  while (n < width && b[n] != '\0') ++n;
  return std::string(b, n);
}

}  // namespace nuvrel
