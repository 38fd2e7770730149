/*
 * Converts between the card's packed volume and mute words, left in the low half, and a sink's
 * per-channel volumes and single mute. SinkVolumes spreads a word over the channels and
 * CardVolumeWord gathers them back, both built on the same two rounding conversions. Everything is
 * a pure function of its arguments.
 */
#include "card/sink_volume.h"

#include <algorithm>

namespace nuvrel::card {

// Adding half the divisor rounds to nearest: word 32768 becomes 32769, which CardVolume turns back
// into 32768.
std::uint32_t ServerVolume(std::uint16_t word) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(word) * kServerVolumeNorm + 65535 / 2) / 65535);
}

// The early return keeps volumes above full from overflowing the 16-bit result.
std::uint16_t CardVolume(std::uint32_t serverVolume) {
  if (serverVolume >= kServerVolumeNorm) return 65535;
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>(serverVolume) * 65535 + kServerVolumeNorm / 2) /
                                    kServerVolumeNorm);
}

namespace {

// The loudest channel of a side; of all channels when none is on that side.
std::uint32_t SideVolume(ChannelSide side, const std::vector<ChannelSide>& sides,
                         const std::vector<std::uint32_t>& volumes) {
  std::uint32_t loudest = 0, any = 0;
  bool found = false;
  // Lists of unequal length are read up to the shorter; with no channels at all the side reads 0.
  for (std::size_t i = 0; i < sides.size() && i < volumes.size(); ++i) {
    any = std::max(any, volumes[i]);
    if (sides[i] == side) {
      loudest = std::max(loudest, volumes[i]);
      found = true;
    }
  }
  return found ? loudest : any;
}

}  // namespace

std::vector<std::uint32_t> SinkVolumes(std::uint32_t word, const std::vector<ChannelSide>& sides,
                                       const std::vector<std::uint32_t>& now) {
  const auto left = static_cast<std::uint16_t>(word & 0xFFFF), right = static_cast<std::uint16_t>(word >> 16);
  std::vector<std::uint32_t> volumes(sides.size());
  // A channel missing from the current volumes gets the converted one, since nothing tells where
  // it stands.
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::uint16_t wanted = sides[i] == ChannelSide::left    ? left
                                 : sides[i] == ChannelSide::right ? right
                                                                  : std::max(left, right);
    // A channel that already reads as the word asked for stays exactly where it is.
    volumes[i] = i < now.size() && CardVolume(now[i]) == wanted ? now[i] : ServerVolume(wanted);
  }
  return volumes;
}

std::uint32_t CardVolumeWord(const std::vector<ChannelSide>& sides, const std::vector<std::uint32_t>& volumes) {
  return CardVolume(SideVolume(ChannelSide::left, sides, volumes)) |
         static_cast<std::uint32_t>(CardVolume(SideVolume(ChannelSide::right, sides, volumes))) << 16;
}

bool SinkMuted(std::uint32_t muteWord) { return (muteWord & 0xFFFF) != 0 || (muteWord >> 16) != 0; }

std::uint32_t CardMuteWord(bool sinkMuted) { return sinkMuted ? 0xFFFFFFFFu : 0; }

}  // namespace nuvrel::card
