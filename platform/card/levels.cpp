#include "card/levels.h"

#include <algorithm>

#include "card/routing.h"

namespace nuvrel::card {
namespace {

constexpr std::int64_t kLongestPeakInterval = 5000;

std::uint32_t Seed(int card, Direction dir, int kind) {
  return static_cast<std::uint32_t>(card * 16 + (dir == Direction::out ? 8 : 0) + kind);
}

Stereo InputLevel(const CardRuntime& c, int card, int kind, std::int64_t ms) {
  if (kind == kDigital && !DigitalInputLocked(c)) return {};
  return SignalLevel(c.input[kind], ms, Seed(card, Direction::in, kind));
}

std::int32_t AdatChannel(const CardRuntime& c, int card, int channel, std::int64_t ms) {
  if (channel < 0 || channel >= kAdatChannelsPerCard) return 0;
  Stereo pair = InputLevel(c, card, kAdat12 + channel / 2, ms);
  return channel % 2 ? pair.right : pair.left;
}

std::int32_t Scale(std::int32_t level, WORD volume, WORD mute) {
  if (mute) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(level) * volume / 0xFFFF);
}

Stereo OutputLevel(const CardRuntime& c, int card, int kind, std::int64_t ms, int depth) {
  if (kind >= kAdat12) return SignalLevel(c.playback[kind], ms, Seed(card, Direction::out, kind));
  // The two outputs may each play the other; a loop of them carries nothing.
  if (depth > 1) return {};
  const int source = c.outputSource[kind][0];
  Stereo level;
  switch (source) {
    case kSourceProgram:
      level = SignalLevel(c.playback[kind], ms, Seed(card, Direction::out, kind));
      break;
    case kSourceOtherOutput:
      level = OutputLevel(c, card, kind == kAnalog ? kDigital : kAnalog, ms, depth + 1);
      break;
    case kSourceAnalogInput:
      level = InputLevel(c, card, kAnalog, ms);
      break;
    case kSourceDigitalInput:
      level = InputLevel(c, card, kDigital, ms);
      break;
    case kSourceAdatInput:
      if (kind == kAnalog)
        level = {AdatChannel(c, card, c.outputSource[kind][1], ms), AdatChannel(c, card, c.outputSource[kind][2], ms)};
      break;
    default:
      break;
  }
  // An input monitored on this output is heard there while an application
  // records from it (punch recordings are recordings too).
  for (int input : {kAnalog, kDigital}) {
    const std::uint8_t* setup = c.inputSetup[input];
    if (setup[1] == kind + 1 && (setup[2] == 1 || setup[2] == 2) && c.held[0][input]) {
      Stereo heard = InputLevel(c, card, input, ms);
      level = {std::max(level.left, heard.left), std::max(level.right, heard.right)};
    }
  }
  const DWORD volume = c.volume[kind];
  const DWORD mute = c.mute[kind];
  return {Scale(level.left, LOWORD(volume), LOWORD(mute)), Scale(level.right, HIWORD(volume), HIWORD(mute))};
}

}  // namespace

Stereo DeviceLevel(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t ms) {
  return dir == Direction::in ? InputLevel(c, card, kind, ms) : OutputLevel(c, card, kind, ms, 0);
}

Stereo PeakOver(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t from, std::int64_t to) {
  from = std::max(from, to - kLongestPeakInterval);
  if (from >= to) return DeviceLevel(c, card, dir, kind, to);
  Stereo peak;
  for (std::int64_t ms = from + 1; ms <= to; ++ms) {
    Stereo l = DeviceLevel(c, card, dir, kind, ms);
    peak.left = std::max(peak.left, l.left);
    peak.right = std::max(peak.right, l.right);
  }
  return peak;
}

}  // namespace nuvrel::card
