// The driver's configuration: one CardConfig record of 208 bytes per card
// position, four of them back to back in a ConfigBlock of 832 bytes, and the
// 48-byte OnTheFlyConfig that carries the two GSIF values. Records are kept as
// their bytes; named fields are read and written at their offsets, so every
// reserved byte stays exactly as it was stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/codes.h"
#include "winbase/bytes.h"
#include "winbase/wintypes.h"

namespace nuvrel::card {

// Offsets of the named fields of a CardConfig.
namespace cfg {
constexpr std::size_t RemoveMark = 0;
constexpr std::size_t Master = 8;
constexpr std::size_t SyncBusClock = 12;
constexpr std::size_t MsgRate = 28;
constexpr std::size_t MsgDevConflict = 32;
constexpr std::size_t Ana = 36;
constexpr std::size_t Dig = 68;
constexpr std::size_t Adat = 100;
constexpr std::size_t DefaultRate1 = 136;
constexpr std::size_t SyncToAdat = 140;
constexpr std::size_t DefaultRate2 = 144;
constexpr std::size_t WriteIsPlayCursor = 164;
constexpr std::size_t Latency = 168;
constexpr std::size_t RestrictedRate = 172;
constexpr std::size_t RestrictedRes = 176;
constexpr std::size_t RestrictedDev = 180;
constexpr std::size_t AvailableDevice = 184;
constexpr std::size_t Kerning = 200;
constexpr std::size_t Preload = 204;
// Within a DeviceGroupConfig (Ana, Dig, Adat).
constexpr std::size_t OutAllSynchron = 0;
constexpr std::size_t InpAllSynchron = 4;
constexpr std::size_t BothSyncBus = 8;
constexpr std::size_t OutSyncBus = 12;
constexpr std::size_t InpSyncBus = 16;
constexpr std::size_t InpClock = 20;
constexpr std::size_t OutClock = 24;
}  // namespace cfg

constexpr std::int32_t kFlagOn = -1;

class CardConfig {
 public:
  static constexpr std::size_t kSize = 208;

  std::int32_t Get(std::size_t offset) const { return LoadLE32s(bytes_.data() + offset); }
  void Set(std::size_t offset, std::int32_t v) { StoreLE32s(bytes_.data() + offset, v); }

  const std::array<BYTE, kSize>& Bytes() const { return bytes_; }
  std::array<BYTE, kSize>& Bytes() { return bytes_; }

  // The driver's factory settings of card `card` (0 to 3).
  static CardConfig Defaults(int card);

 private:
  std::array<BYTE, kSize> bytes_{};
};

class ConfigBlock {
 public:
  static constexpr std::size_t kSize = 4 * CardConfig::kSize;

  CardConfig Card(int card) const;
  void SetCard(int card, const CardConfig& config);

  const std::array<BYTE, kSize>& Bytes() const { return bytes_; }
  std::array<BYTE, kSize>& Bytes() { return bytes_; }

  static ConfigBlock Defaults();
  static ConfigBlock FromBytes(const BYTE* data);

 private:
  std::array<BYTE, kSize> bytes_{};
};
static_assert(ConfigBlock::kSize == 832);

// OnTheFlyConfig (48 bytes): 40 bytes zero, then Kerning and Preload.
struct OnTheFlyConfig {
  static constexpr std::size_t kSize = 48;
  static constexpr std::size_t kKerningOffset = 40;
  static constexpr std::size_t kPreloadOffset = 44;
  std::int32_t kerning = 0;
  std::int32_t preload = 0;
  static OnTheFlyConfig Decode(const BYTE* b) { return {LoadLE32s(b + kKerningOffset), LoadLE32s(b + kPreloadOffset)}; }
};

// The named fields of a CardConfig in record order, with their full names
// ("Ana.OutClock"), for showing a record to a person or a script.
struct ConfigFieldName {
  std::string name;
  std::size_t offset;
};
const std::vector<ConfigFieldName>& CardConfigFields();

}  // namespace nuvrel::card
