// The driver's configuration as the program exchanges it: a ConfigBlock of
// four CardConfig records (208 bytes each, card 0 first) and the small
// OnTheFlyConfig with the two GSIF values. Every field is a 32-bit
// little-endian word; the records are decoded and encoded word by word at
// fixed offsets, reserved words included, so that whatever the program does
// not interpret goes back to the driver exactly as it came. The records
// enforce nothing: the rules between fields belong to the settings dialog.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nuvrel::settings {

// Flags: -1 on, 0 off; any non-zero value reads as on.
constexpr std::int32_t kOn = -1;
constexpr std::int32_t kOff = 0;
constexpr bool IsOn(std::int32_t flag) { return flag != 0; }
constexpr std::int32_t Flag(bool on) { return on ? kOn : kOff; }

// ClockSource values.
constexpr std::int32_t kClock1 = 0;
constexpr std::int32_t kClock2 = 1;
constexpr std::int32_t kDigitalInputClock = 2;
constexpr std::int32_t kSyncBusClock = 3;

// Start/stop coupling and clocks of one device group (analog, digital, ADAT).
struct DeviceGroupConfig {
  static constexpr std::size_t kSize = 32;
  std::int32_t OutAllSynchron = 0;  // ADAT only: all playback devices start and stop together
  std::int32_t InpAllSynchron = 0;  // ADAT only: the same for recording
  std::int32_t BothSyncBus = 0;
  std::int32_t OutSyncBus = 0;
  std::int32_t InpSyncBus = 0;
  std::int32_t InpClock = 0;  // ClockSource of the recording device
  std::int32_t OutClock = 0;  // ClockSource of the playback device
  std::int32_t Reserved28 = 0;
  bool operator==(const DeviceGroupConfig&) const = default;
};

// One card's record.
struct CardConfig {
  static constexpr std::size_t kSize = 208;
  std::int32_t RemoveMark = 0;  // set in card 0's record when Windows asks to remove a card
  std::int32_t Reserved4 = 0;
  std::int32_t Master = 0;        // flag: master of the sync bus
  std::int32_t SyncBusClock = 0;  // 0 Clock 1, 1 Clock 2, 2 the digital input's clock
  std::array<std::int32_t, 3> Reserved16{};
  std::int32_t MsgRate = 0;         // flag: the driver reports sample-rate conflicts
  std::int32_t MsgDevConflict = 0;  // flag: the driver reports ADAT/digital device conflicts
  DeviceGroupConfig Ana;
  DeviceGroupConfig Dig;
  DeviceGroupConfig Adat;
  std::int32_t Reserved132 = 0;
  std::int32_t DefaultRate1 = 0;  // Hz: 11025, 22050, 32000, 44100, 48000 or 96000
  std::int32_t SyncToAdat = 0;    // flag: clock 2 follows the ADAT input
  std::int32_t DefaultRate2 = 0;  // Hz: 29000 to 105000
  std::array<std::int32_t, 4> Reserved148{};
  std::int32_t WriteIsPlayCursor = 0;  // flag: DirectSound optimised cursor handling
  std::int32_t Latency = 0;            // DirectSound ms; 0 automatic
  std::int32_t RestrictedRate = 0;     // 0, 44100 or 48000
  std::int32_t RestrictedRes = 0;      // 0, 1 (8 bit) or 2 (16 bit)
  std::int32_t RestrictedDev = 0;      // flag: one DirectSound playback device only
  std::int32_t AvailableDevice = 0;    // -1 none, 0 to 5 a device kind of this card
  std::array<std::int32_t, 3> Reserved188{};
  std::int32_t Kerning = 0;  // GSIF granularity 0 to 3
  std::int32_t Preload = 0;  // GSIF latency 2 to 50

  static CardConfig Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* bytes) const;
  bool operator==(const CardConfig&) const = default;
};

// Every word of a CardConfig in record order, as visit(group, name, offset,
// word): group is "Ana", "Dig" or "Adat" inside a DeviceGroupConfig and ""
// elsewhere; reserved words are named "reserved". Decoding, encoding and the
// tests walk this one list; `Config` is CardConfig or const CardConfig.
template <typename Config, typename Visit>
void ForEachField(Config& c, Visit&& visit) {
  auto group = [&](const char* name, std::size_t base, auto& g) {
    visit(name, "OutAllSynchron", base + 0, g.OutAllSynchron);
    visit(name, "InpAllSynchron", base + 4, g.InpAllSynchron);
    visit(name, "BothSyncBus", base + 8, g.BothSyncBus);
    visit(name, "OutSyncBus", base + 12, g.OutSyncBus);
    visit(name, "InpSyncBus", base + 16, g.InpSyncBus);
    visit(name, "InpClock", base + 20, g.InpClock);
    visit(name, "OutClock", base + 24, g.OutClock);
    visit(name, "reserved", base + 28, g.Reserved28);
  };
  auto reserved = [&](std::size_t base, auto& words) {
    for (std::size_t i = 0; i < words.size(); ++i) visit("", "reserved", base + 4 * i, words[i]);
  };
  visit("", "RemoveMark", 0, c.RemoveMark);
  visit("", "reserved", 4, c.Reserved4);
  visit("", "Master", 8, c.Master);
  visit("", "SyncBusClock", 12, c.SyncBusClock);
  reserved(16, c.Reserved16);
  visit("", "MsgRate", 28, c.MsgRate);
  visit("", "MsgDevConflict", 32, c.MsgDevConflict);
  group("Ana", 36, c.Ana);
  group("Dig", 68, c.Dig);
  group("Adat", 100, c.Adat);
  visit("", "reserved", 132, c.Reserved132);
  visit("", "DefaultRate1", 136, c.DefaultRate1);
  visit("", "SyncToAdat", 140, c.SyncToAdat);
  visit("", "DefaultRate2", 144, c.DefaultRate2);
  reserved(148, c.Reserved148);
  visit("", "WriteIsPlayCursor", 164, c.WriteIsPlayCursor);
  visit("", "Latency", 168, c.Latency);
  visit("", "RestrictedRate", 172, c.RestrictedRate);
  visit("", "RestrictedRes", 176, c.RestrictedRes);
  visit("", "RestrictedDev", 180, c.RestrictedDev);
  visit("", "AvailableDevice", 184, c.AvailableDevice);
  reserved(188, c.Reserved188);
  visit("", "Kerning", 200, c.Kerning);
  visit("", "Preload", 204, c.Preload);
}

// The block of all four card positions, as "getconfig" and "setconfig" carry it.
constexpr int kConfigCards = 4;
constexpr std::size_t kConfigBlockSize = kConfigCards * CardConfig::kSize;
static_assert(kConfigBlockSize == 832);
using ConfigBlock = std::array<std::uint8_t, kConfigBlockSize>;

// The record of card `card` (0 to 3) in the block, and writing it back; the
// other cards' bytes are not touched.
CardConfig ReadCardConfig(const ConfigBlock& block, int card);
void WriteCardConfig(ConfigBlock& block, int card, const CardConfig& config);

// The two GSIF values for "setconfig_onthefly": 40 zero bytes, Kerning, Preload.
struct OnTheFlyConfig {
  static constexpr std::size_t kSize = 48;
  std::int32_t Kerning = 0;
  std::int32_t Preload = 0;
  static OnTheFlyConfig Decode(const std::uint8_t* bytes);
  std::array<std::uint8_t, kSize> Encode() const;
  bool operator==(const OnTheFlyConfig&) const = default;
};

}  // namespace nuvrel::settings
