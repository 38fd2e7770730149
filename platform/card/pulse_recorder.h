// The sound-server signals of the virtual card, recorded by the process that
// meters them. A process whose control handles meter a device that hears a
// "pulse" signal keeps one peak stream per sound-server source open (the
// server's own peak detection, 40 values a second per channel, no audio
// kept) and answers that device's levels from the peaks it received. The
// recording starts with the first handle that meters such a device and stops
// with the last: a process whose windows show no meters records nothing.
//
// Threads: libpulse runs in a thread of its own ("card meters"; pulse_client.h,
// pulse_loop.h), loaded and started on first use. The thread that meters only
// reads the peaks received and, when what it meters changes, notes what it
// wants and wakes the loop through an eventfd; it never waits for the sound
// server, the library or the loop. The loop takes in the peaks that arrived
// over the last 100 ms at once, so a read ten times a second finds the peaks
// since the read before at most one read later, and none is lost.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "card/shared_state.h"
#include "card/signals.h"

namespace nuvrel::card {

// Peak values per second and channel that the sound server sends.
constexpr int kPulsePeaksPerSecond = 40;

// One metering handle of this process, on one machine's state.
struct MeterKey {
  const void* state = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  auto operator<=>(const MeterKey&) const = default;
};

// While it lives, every sound-server source whose level is asked for on this
// thread is noted; when it ends, the sources noted become all that `key`
// needs recorded. Wrap the level reads of one metering handle in it.
class PulseDemand {
 public:
  explicit PulseDemand(MeterKey key);
  ~PulseDemand();
  PulseDemand(const PulseDemand&) = delete;
  PulseDemand& operator=(const PulseDemand&) = delete;

  void Note(const std::string& source) { sources_.insert(source); }

 private:
  MeterKey key_;
  std::set<std::string> sources_;
  PulseDemand* outer_;
};

// The handle meters no more: its sources stop unless another handle needs them.
void ReleasePulseDemand(MeterKey key);

// The level of a sound-server signal during millisecond `ms` of the card's
// clock: the peaks this process received for that moment (the latest while
// the next has not arrived), silence while none arrive. Sound-server signals
// follow the system's clock; a test clock does not hold them.
Stereo PulseSignalLevel(const SignalSpec& signal, std::int64_t ms);
// The largest PulseSignalLevel() of the milliseconds from + 1 to `to`, each side on its own.
Stereo PulseSignalPeak(const SignalSpec& signal, std::int64_t from, std::int64_t to);

// The source's channels (0-based) that a signal hears left and right, or the
// reason why the source does not have them.
std::pair<int, int> PulseChannelPair(const SignalSpec& signal, int sourceChannels, std::string* missing);

// The sound server's name of a signal's source ("@DEFAULT_MONITOR@" for the default).
std::string PulseSourceName(const SignalSpec& signal);

// What this process records of one source (tests, and `zentam-card` in-process).
struct PulseSourceState {
  bool wanted = false;        // some handle meters a device that hears it
  int channels = 0;           // of the running peak stream, 0 while none runs
  std::uint64_t received = 0; // peak values received since the stream started
  std::string why;            // why it is silent, empty while it records
};
std::optional<PulseSourceState> PulseSourceStateOf(const std::string& source);

// Whether this process is connected to the sound server (it is only while it records).
bool PulseConnected();
// How often the thread that receives the peaks woke up so far (benchmarks).
std::uint64_t PulseWakeUps();

}  // namespace nuvrel::card
