// The records the driver exchanges with the program through 16-bit blocks or
// message values. Each is a byte layout of 32-bit little-endian fields (or
// bytes) read and written field by field; bytes the program does not own go
// back to the driver as they came.
#pragma once

#include <array>
#include <cstdint>

#include "winbase/bytes.h"

namespace nuvrel::manager {

// Left and right peak of one stereo device, on the 16-bit sample scale.
struct PeakPair {
  static constexpr std::size_t kSize = 8;
  std::int32_t left = 0;
  std::int32_t right = 0;
  static PeakPair Decode(const void* p) { return {LoadLE32s(p), LoadLE32s(static_cast<const char*>(p) + 4)}; }
  void Encode(void* p) const {
    StoreLE32s(p, left);
    StoreLE32s(static_cast<char*>(p) + 4, right);
  }
};

// The signal that feeds an analog or digital output of one card.
struct OutputSource {
  static constexpr std::size_t kSize = 4;
  std::uint8_t Source = 0;         // see the output windows for the values
  std::uint8_t AdatLeft = 0;       // ADAT input channel (0-7) heard left with Source 4
  std::uint8_t AdatRight = 0;      // and right
  std::uint8_t AnalogInCount = 0;  // reported by the driver, sent back as read
  static OutputSource FromValue(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
  }
  std::uint32_t Value() const {
    return Source | (AdatLeft << 8) | (AdatRight << 16) | (static_cast<std::uint32_t>(AnalogInCount) << 24);
  }
};

// Connector and monitoring of an analog or digital input of one card.
struct InputSetup {
  static constexpr std::size_t kSize = 4;
  std::uint8_t Connector = 0;      // digital input: 1 optical, 2 electrical
  std::uint8_t MonitorTarget = 0;  // 1 analog output, 2 digital output
  std::uint8_t MonitorWhen = 0;    // 0 never, 1 during recordings, 2 during punch recordings
  std::uint8_t Reserved = 0;
  static InputSetup FromValue(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
  }
  std::uint32_t Value() const {
    return Connector | (MonitorTarget << 8) | (MonitorWhen << 16) | (static_cast<std::uint32_t>(Reserved) << 24);
  }
};

// The digital output's format word.
namespace DigFormat {
constexpr std::uint32_t kProfessional = 0x80;  // AES/EBU; clear = consumer (S/PDIF)
constexpr std::uint32_t kAudio = 0x08;         // the audio option of the professional format
constexpr std::uint32_t kConsumerValue = 0x20;
inline bool IsProfessional(std::uint32_t w) { return (w & kProfessional) != 0; }
inline bool HasAudio(std::uint32_t w) { return (w & kAudio) != 0; }
inline std::uint32_t Encode(bool professional, bool audio) {
  return professional ? (kProfessional | (audio ? kAudio : 0)) : kConsumerValue;
}
}  // namespace DigFormat

// Volume word: left in the low 16 bits, right in the high 16 bits, 0xFFFF full.
inline std::uint32_t VolumeWord(std::uint16_t left, std::uint16_t right) {
  return left | (static_cast<std::uint32_t>(right) << 16);
}
inline std::uint16_t VolumeLeft(std::uint32_t w) { return static_cast<std::uint16_t>(w); }
inline std::uint16_t VolumeRight(std::uint32_t w) { return static_cast<std::uint16_t>(w >> 16); }

// Mute pair: two 16-bit flags, left low, right high; 0xFFFF muted, 0 not.
constexpr std::uint16_t kMuted = 0xFFFF;
inline std::uint32_t MutePair(bool left, bool right) {
  return (left ? kMuted : 0u) | (static_cast<std::uint32_t>(right ? kMuted : 0u) << 16);
}

}  // namespace nuvrel::manager
