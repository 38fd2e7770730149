// The volume and mute mapping between an analog output and a sound-server sink.
#include "card/sink_volume.h"

#include <gtest/gtest.h>

using namespace nuvrel::card;

namespace {
const std::vector<ChannelSide> kStereo = {ChannelSide::left, ChannelSide::right};
}  // namespace

TEST(SinkVolume, EveryWordRoundTripsAndFullAndSilenceAreTheServersOwn) {
  for (std::uint32_t w = 0; w <= 65535; ++w)
    ASSERT_EQ(CardVolume(ServerVolume(static_cast<std::uint16_t>(w))), w) << w;
  EXPECT_EQ(ServerVolume(0), 0u);
  EXPECT_EQ(ServerVolume(65535), kServerVolumeNorm);
  EXPECT_EQ(CardVolume(kServerVolumeNorm * 3 / 2), 65535) << "above full volume reads as full";
  // The fader's word is the desktop's percentage: half the word is half the server's volume.
  EXPECT_EQ(CardVolume(kServerVolumeNorm / 2), 32768);
}

TEST(SinkVolume, AVolumeReadAndWrittenBackLeavesEveryChannelExactlyWhereItWas) {
  // Server volumes no word maps onto (50 % exactly, one below full, above full), unequal sides.
  const std::vector<std::vector<std::uint32_t>> sinks = {
      {32768, 32768}, {65535, 1}, {98304, 40000}, {0, kServerVolumeNorm}, {12345, 54321}};
  for (const auto& now : sinks) {
    const std::uint32_t word = CardVolumeWord(kStereo, now);
    EXPECT_EQ(SinkVolumes(word, kStereo, now), now) << now[0] << " " << now[1];
  }
  // A changed side moves alone.
  const std::vector<std::uint32_t> now = {32768, 32768};
  const std::uint32_t word = (CardVolumeWord(kStereo, now) & 0xFFFF0000u) | 1000;
  EXPECT_EQ(SinkVolumes(word, kStereo, now), (std::vector<std::uint32_t>{ServerVolume(1000), 32768}));
}

TEST(SinkVolume, ChannelsBeyondStereoFollowTheirSide) {
  struct Case {
    const char* sink;
    std::vector<ChannelSide> sides;
    std::uint32_t word;
    std::vector<std::uint32_t> volumes;  // set from the word
    std::uint32_t readBack;
  } cases[] = {
      {"mono", {ChannelSide::middle}, 0x8000FFFFu, {kServerVolumeNorm}, 0xFFFFFFFFu},
      {"5.1",
       {ChannelSide::left, ChannelSide::right, ChannelSide::middle, ChannelSide::middle, ChannelSide::left,
        ChannelSide::right},
       0xFFFF0000u,
       {0, kServerVolumeNorm, kServerVolumeNorm, kServerVolumeNorm, 0, kServerVolumeNorm},
       0xFFFF0000u},
      {"two aux channels", {ChannelSide::middle, ChannelSide::middle}, 0x40000000u,
       {ServerVolume(0x4000), ServerVolume(0x4000)}, 0x40004000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sink);
    const auto volumes = SinkVolumes(c.word, c.sides, {});
    EXPECT_EQ(volumes, c.volumes);
    EXPECT_EQ(CardVolumeWord(c.sides, volumes), c.readBack);
  }
}

TEST(SinkVolume, EitherSideMutedMutesTheSinkAndAMutedSinkReadsAsBoth) {
  EXPECT_FALSE(SinkMuted(0));
  EXPECT_TRUE(SinkMuted(0x0000FFFFu));
  EXPECT_TRUE(SinkMuted(0xFFFF0000u));
  EXPECT_TRUE(SinkMuted(0xFFFFFFFFu));
  EXPECT_EQ(CardMuteWord(true), 0xFFFFFFFFu);
  EXPECT_EQ(CardMuteWord(false), 0u);
}
