// How an analog output that stands for a sound-server sink turns its volume
// and mute words into the sink's and back.
//
// Volume: each side's word (0 to 65535) is the share of the sink's full
// volume, the percentage the desktop's volume control shows: server volume =
// word x 65536 / 65535 and word = volume x 65535 / 65536, both rounded (above
// full volume reads as 65535). The fader's own law already spreads its
// positions logarithmically over the word (position 127 is 87.5 %, 20 is
// 55 %, 1 is 12.5 %), and the server's volume is cubic in amplitude, so the
// fader's travel spans about 54 dB, most of it audible, rather than the few
// dB a word taken as amplitude would give. Both directions are exact for every
// word; a channel whose volume already reads as the word asked for is left
// where it is, so a volume read and written back never moves the sink.
//
// Channels: a sink's left-hand channels follow the left word, its right-hand
// channels the right word, the others (centre, mono, LFE, aux) the louder of
// the two; a side reads back as the loudest of its channels, or of all
// channels when the sink has none on that side.
//
// Mute: the sink has one; either side muted mutes it, and a muted sink reads
// back as both sides muted.
#pragma once

#include <cstdint>
#include <vector>

namespace nuvrel::card {

constexpr std::uint32_t kServerVolumeNorm = 0x10000;  // the server's full volume (100 %)

enum class ChannelSide : std::uint8_t { left, right, middle };

std::uint32_t ServerVolume(std::uint16_t word);
std::uint16_t CardVolume(std::uint32_t serverVolume);

// The sink's channel volumes for the card's volume word (left in the low
// half), given the channels' sides and their volumes now.
std::vector<std::uint32_t> SinkVolumes(std::uint32_t word, const std::vector<ChannelSide>& sides,
                                       const std::vector<std::uint32_t>& now);
// The card's volume word for the sink's channel volumes.
std::uint32_t CardVolumeWord(const std::vector<ChannelSide>& sides, const std::vector<std::uint32_t>& volumes);

bool SinkMuted(std::uint32_t muteWord);
std::uint32_t CardMuteWord(bool sinkMuted);

}  // namespace nuvrel::card
