// The small records the card's driver messages carry, as byte layouts.
// Each record is encoded to and decoded from its exact bytes; the fields the
// driver does not own (reserved bytes) travel as they came.
#pragma once

#include <array>
#include <cstdint>

#include "winbase/bytes.h"
#include "winbase/wintypes.h"

namespace nuvrel::card {

// The four byte fields of a 32-bit record value, lowest byte first.
constexpr std::uint8_t ByteOf(DWORD v, int i) {
  return static_cast<std::uint8_t>(v >> (8 * i));
}
constexpr DWORD PackBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return static_cast<DWORD>(b0) | (static_cast<DWORD>(b1) << 8) | (static_cast<DWORD>(b2) << 16) |
         (static_cast<DWORD>(b3) << 24);
}

// OutputSource (4 bytes): Source, AdatLeft, AdatRight, AnalogInCount.
struct OutputSource {
  std::uint8_t source = 0;
  std::uint8_t adatLeft = 0;
  std::uint8_t adatRight = 1;
  std::uint8_t analogInCount = 0;

  static constexpr std::size_t kSize = 4;
  static OutputSource FromValue(DWORD v) { return {ByteOf(v, 0), ByteOf(v, 1), ByteOf(v, 2), ByteOf(v, 3)}; }
  DWORD Value() const { return PackBytes(source, adatLeft, adatRight, analogInCount); }
};

// InputSetup (4 bytes): Connector, MonitorTarget, MonitorWhen, reserved.
struct InputSetup {
  std::uint8_t connector = 0;
  std::uint8_t monitorTarget = 1;
  std::uint8_t monitorWhen = 0;
  std::uint8_t reserved = 0;

  static constexpr std::size_t kSize = 4;
  static InputSetup FromValue(DWORD v) { return {ByteOf(v, 0), ByteOf(v, 1), ByteOf(v, 2), ByteOf(v, 3)}; }
  DWORD Value() const { return PackBytes(connector, monitorTarget, monitorWhen, reserved); }
};

// PeakPair (8 bytes): left and right peak, signed 32-bit, 32767 = full scale.
struct PeakPair {
  std::int32_t left = 0;
  std::int32_t right = 0;

  static constexpr std::size_t kSize = 8;
  bool operator==(const PeakPair&) const = default;
  std::array<BYTE, kSize> Encode() const {
    std::array<BYTE, kSize> b{};
    StoreLE32s(b.data(), left);
    StoreLE32s(b.data() + 4, right);
    return b;
  }
  static PeakPair Decode(const BYTE* b) { return {LoadLE32s(b), LoadLE32s(b + 4)}; }
};

// StateBlock (20 bytes): the overall state and the states of cards 1 to 4.
struct StateBlock {
  std::array<std::int32_t, 5> states{};

  static constexpr std::size_t kSize = 20;
  std::array<BYTE, kSize> Encode() const {
    std::array<BYTE, kSize> b{};
    for (std::size_t i = 0; i < states.size(); ++i) StoreLE32s(b.data() + 4 * i, states[i]);
    return b;
  }
  static StateBlock Decode(const BYTE* b) {
    StateBlock s;
    for (std::size_t i = 0; i < s.states.size(); ++i) s.states[i] = LoadLE32s(b + 4 * i);
    return s;
  }
};

// A 32-bit word as the driver writes it into a caller's block.
inline std::array<BYTE, 4> EncodeWord(DWORD v) {
  std::array<BYTE, 4> b{};
  StoreLE32(b.data(), v);
  return b;
}

}  // namespace nuvrel::card
