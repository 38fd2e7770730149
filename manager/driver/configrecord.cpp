/*
 * Converts settings between structs and little-endian byte records. CardConfig takes each word's
 * offset from ForEachField, so Decode and Encode share one layout, while OnTheFlyConfig uses two
 * fixed offsets. In a ConfigBlock the card records lie back to back, card n starting at n * kSize,
 * so card must be a valid index counted from 0.
 */
#include "manager/driver/configrecord.h"

#include "winbase/bytes.h"

namespace nuvrel::settings {

CardConfig CardConfig::Decode(const std::uint8_t* bytes) {
  CardConfig c;
  ForEachField(c, [bytes](const char*, const char*, std::size_t offset, std::int32_t& word) {
    word = LoadLE32s(bytes + offset);
  });
  return c;
}

void CardConfig::Encode(std::uint8_t* bytes) const {
  ForEachField(*this, [bytes](const char*, const char*, std::size_t offset, const std::int32_t& word) {
    StoreLE32s(bytes + offset, word);
  });
}

CardConfig ReadCardConfig(const ConfigBlock& block, int card) {
  return CardConfig::Decode(block.data() + static_cast<std::size_t>(card) * CardConfig::kSize);
}

void WriteCardConfig(ConfigBlock& block, int card, const CardConfig& config) {
  config.Encode(block.data() + static_cast<std::size_t>(card) * CardConfig::kSize);
}

namespace {
constexpr std::size_t kKerningOffset = 40;
constexpr std::size_t kPreloadOffset = 44;
}  // namespace

OnTheFlyConfig OnTheFlyConfig::Decode(const std::uint8_t* bytes) {
  return {LoadLE32s(bytes + kKerningOffset), LoadLE32s(bytes + kPreloadOffset)};
}

std::array<std::uint8_t, OnTheFlyConfig::kSize> OnTheFlyConfig::Encode() const {
  // The braces zero the array, so bytes outside the two words are written as 0.
  std::array<std::uint8_t, kSize> bytes{};
  StoreLE32s(bytes.data() + kKerningOffset, Kerning);
  StoreLE32s(bytes.data() + kPreloadOffset, Preload);
  return bytes;
}

}  // namespace nuvrel::settings
