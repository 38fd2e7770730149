// The signals of the virtual card: silence, a level pattern that rises and
// falls, noise, a WAV file, or a source of the computer's sound server
// (pulse_recorder.h). A signal is a function of the driver's clock,
// evaluated per millisecond, so every process computes the same level for
// the same moment and tests can set the moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "card/shared_state.h"

namespace nuvrel::card {

struct Stereo {
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool operator==(const Stereo&) const = default;
};

// The largest magnitude of the signal during millisecond `ms`, 32767 = full
// scale. `seed` tells devices with the same noise apart.
Stereo SignalLevel(const SignalSpec& signal, std::int64_t ms, std::uint32_t seed);
// The largest SignalLevel() of the milliseconds from + 1 to `to`, each side on
// its own; silence when there are none. A pattern's is worked out from where
// its crests fall, so a long interval costs no more than a short one.
Stereo SignalPeak(const SignalSpec& signal, std::int64_t from, std::int64_t to, std::uint32_t seed);

// Whether a WAV file can serve as a signal; the reason when not.
std::optional<std::string> CheckWavFile(const std::string& path);

// A signal from its parts; false with a reason when they do not fit.
bool MakeSignal(SignalKind kind, int level, int periodMs, const std::string& wavPath, SignalSpec* out,
                std::string* error);
// A sound-server signal: `source` empty for the default output's monitor;
// channels `left` and `right` from 1, both 0 for the source's first two.
constexpr int kPulseMaxChannels = 32;
bool MakePulseSignal(const std::string& source, int left, int right, int level, SignalSpec* out, std::string* error);

const char* SignalKindName(SignalKind kind);
std::optional<SignalKind> ParseSignalKind(const std::string& text);

}  // namespace nuvrel::card
