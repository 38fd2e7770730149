#include "card/levels.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "card/routing.h"

namespace nuvrel::card {
namespace {

constexpr std::int64_t kLongestPeakInterval = 5000;

std::uint32_t Seed(int card, Direction dir, int kind) {
  return static_cast<std::uint32_t>(card * 16 + (dir == Direction::out ? 8 : 0) + kind);
}

// Every level below is the largest of the milliseconds from + 1 to `to`, each
// side on its own. A route only takes the larger of levels and scales them,
// which commutes with taking the largest over time, so one millisecond and a
// poll's hundred follow the same routes.
struct Interval {
  std::int64_t from;
  std::int64_t to;
};

Stereo Larger(Stereo a, Stereo b) { return {std::max(a.left, b.left), std::max(a.right, b.right)}; }

Stereo InputLevel(const CardRuntime& c, int card, int kind, Interval t) {
  if (kind == kDigital && !DigitalInputLocked(c)) return {};
  return SignalPeak(c.input[kind], t.from, t.to, Seed(card, Direction::in, kind));
}

std::int32_t AdatChannel(const CardRuntime& c, int card, int channel, Interval t) {
  if (channel < 0 || channel >= kAdatChannelsPerCard) return 0;
  Stereo pair = InputLevel(c, card, kAdat12 + channel / 2, t);
  return channel % 2 ? pair.right : pair.left;
}

std::int32_t Scale(std::int32_t level, WORD volume, WORD mute) {
  if (mute) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(level) * volume / 0xFFFF);
}

Stereo OutputLevel(const CardRuntime& c, int card, int kind, Interval t, int depth) {
  if (kind >= kAdat12) return SignalPeak(c.playback[kind], t.from, t.to, Seed(card, Direction::out, kind));
  // An output bound to a sink carries what the sink plays after its own volume and mute: its monitor.
  if (kind == kAnalog && c.analogSink.bound) {
    const std::string sink(c.analogSink.sink, strnlen(c.analogSink.sink, sizeof c.analogSink.sink));
    SignalSpec monitor{};
    std::string error;
    if (!MakePulseSignal(sink.empty() ? "" : sink + ".monitor", 0, 0, 32767, &monitor, &error)) return {};
    return SignalPeak(monitor, t.from, t.to, Seed(card, Direction::out, kind));
  }
  // The two outputs may each play the other; a loop of them carries nothing.
  if (depth > 1) return {};
  const int source = c.outputSource[kind][0];
  Stereo level;
  switch (source) {
    case kSourceProgram:
      level = SignalPeak(c.playback[kind], t.from, t.to, Seed(card, Direction::out, kind));
      break;
    case kSourceOtherOutput:
      level = OutputLevel(c, card, kind == kAnalog ? kDigital : kAnalog, t, depth + 1);
      break;
    case kSourceAnalogInput:
      level = InputLevel(c, card, kAnalog, t);
      break;
    case kSourceDigitalInput:
      level = InputLevel(c, card, kDigital, t);
      break;
    case kSourceAdatInput:
      if (kind == kAnalog)
        level = {AdatChannel(c, card, c.outputSource[kind][1], t), AdatChannel(c, card, c.outputSource[kind][2], t)};
      break;
    default:
      break;
  }
  // An input monitored on this output is heard there while an application
  // records from it (punch recordings are recordings too).
  for (int input : {kAnalog, kDigital}) {
    const std::uint8_t* setup = c.inputSetup[input];
    if (setup[1] == kind + 1 && (setup[2] == 1 || setup[2] == 2) && c.held[0][input])
      level = Larger(level, InputLevel(c, card, input, t));
  }
  const DWORD volume = c.volume[kind];
  const DWORD mute = c.mute[kind];
  return {Scale(level.left, LOWORD(volume), LOWORD(mute)), Scale(level.right, HIWORD(volume), HIWORD(mute))};
}

Stereo LevelOver(const CardRuntime& c, int card, Direction dir, int kind, Interval t) {
  return dir == Direction::in ? InputLevel(c, card, kind, t) : OutputLevel(c, card, kind, t, 0);
}

}  // namespace

Stereo DeviceLevel(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t ms) {
  return LevelOver(c, card, dir, kind, {ms - 1, ms});
}

Stereo PeakOver(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t from, std::int64_t to) {
  from = std::max(from, to - kLongestPeakInterval);
  if (from >= to) return DeviceLevel(c, card, dir, kind, to);
  return LevelOver(c, card, dir, kind, {from, to});
}

}  // namespace nuvrel::card
