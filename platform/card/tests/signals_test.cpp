/*
 * Pins down the test signals a device can be given: a pattern, noise, silence or a looped WAV
 * file. SignalLevel answers for one millisecond and SignalPeak for an interval, and the two must
 * agree, so the peak is compared with a plain scan over levels. MakeSignal is the checked way to
 * fill a SignalSpec and must leave it alone on failure, while the local helper fills one directly.
 * No clock is read; each moment is passed in as a number, which makes the results repeatable.
 */
#include "card/signals.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "testsupport/machine.h"

using namespace nuvrel::card;

namespace {
// Bypasses MakeSignal and its range checks, so callers must pass values that fit the unsigned
// fields. Everything not set here stays zero.
SignalSpec SignalOf(SignalKind kind, int level, int period = 1000) {
  SignalSpec s{};
  s.kind = kind;
  s.level = static_cast<std::uint16_t>(level);
  s.periodMs = static_cast<std::uint32_t>(period);
  return s;
}
}  // namespace

TEST(Signals, PatternRisesAndFallsWithinItsLevelAndRepeats) {
  SignalSpec s = SignalOf(SignalKind::pattern, 20000, 1000);
  EXPECT_EQ(SignalLevel(s, 0, 1).left, 0);
  EXPECT_EQ(SignalLevel(s, 500, 1).left, 20000);
  // 1500 is 500 plus one period of 1000, so both sides must match there.
  EXPECT_EQ(SignalLevel(s, 1500, 1), SignalLevel(s, 500, 1));
  EXPECT_NE(SignalLevel(s, 0, 1).left, SignalLevel(s, 0, 1).right);  // the sides move apart
  // 7 shares no factor with 1000, so the samples fall on uneven points of the rise and fall.
  for (int ms = 0; ms < 1000; ms += 7) {
    Stereo l = SignalLevel(s, ms, 1);
    EXPECT_GE(l.left, 0);
    EXPECT_LE(l.left, 20000);
    EXPECT_LE(l.right, 20000);
  }
}

// The peak over an interval is the largest level of its milliseconds, side by
// side, whatever the interval's length and the pattern's period.
TEST(Signals, PeakIsTheLargestLevelOfTheIntervalsMilliseconds) {
  // The slow reference answer: it asks for every level after from, up to and including to. (499,
  // 500] therefore looks at 500 alone, the crest for a period of 1000, while (10, 10] and (10, 9]
  // look at nothing and give the default Stereo.
  auto counted = [](const SignalSpec& s, std::int64_t from, std::int64_t to, std::uint32_t seed) {
    Stereo peak;
    for (std::int64_t ms = from + 1; ms <= to; ++ms) {
      Stereo l = SignalLevel(s, ms, seed);
      peak = {std::max(peak.left, l.left), std::max(peak.right, l.right)};
    }
    return peak;
  };
  struct Case {
    SignalKind kind;
    int period;
  };
  // Short and odd periods are the hard ones: the middle of 7 is 3.5, between two whole
  // milliseconds, so the largest level reached can lie below the nominal crest.
  const Case cases[] = {{SignalKind::pattern, 1},   {SignalKind::pattern, 2},    {SignalKind::pattern, 3},
                        {SignalKind::pattern, 7},   {SignalKind::pattern, 40},   {SignalKind::pattern, 101},
                        {SignalKind::pattern, 1000}, {SignalKind::pattern, 4999}, {SignalKind::noise, 1000},
                        {SignalKind::silence, 1000}};
  // Empty, one millisecond, a poll's and a tick's worth, around a crest, more
  // than a period, five seconds, before the clock's start.
  const std::pair<std::int64_t, std::int64_t> intervals[] = {
      {10, 10}, {10, 9},     {499, 500},   {400, 500},     {480, 520},   {501, 540},     {1200, 1300},
      {0, 1000}, {37, 2500}, {0, 5000},    {123456, 128456}, {-300, -200}, {-1, 60},       {1000, 1001}};
  for (const Case& c : cases)
    for (int level : {0, 1, 20000, 32767})
      for (auto [from, to] : intervals) {
        SignalSpec s = SignalOf(c.kind, level, c.period);
        EXPECT_EQ(SignalPeak(s, from, to, 3), counted(s, from, to, 3))
            << SignalKindName(c.kind) << " period " << c.period << " level " << level << " over (" << from << ", "
            << to << "]";
      }
}

TEST(Signals, NoiseIsTheSameForTheSameMomentAndDeviceOnly) {
  SignalSpec s = SignalOf(SignalKind::noise, 30000);
  EXPECT_EQ(SignalLevel(s, 1234, 5), SignalLevel(s, 1234, 5));
  // The last argument tells devices apart, so two of them playing noise do not move together.
  EXPECT_NE(SignalLevel(s, 1234, 5), SignalLevel(s, 1234, 6));
  EXPECT_NE(SignalLevel(s, 1234, 5), SignalLevel(s, 1235, 5));
  EXPECT_EQ(SignalLevel(SignalOf(SignalKind::silence, 30000), 1234, 5), Stereo{});
}

TEST(Signals, WavFilePlaysItsPerMillisecondPeaksInALoop) {
  nuvrel::testsupport::Machine machine;
  std::string path = machine.Root() + "/steps.wav";
  SF_INFO info{};
  // At 8000 frames a second one millisecond is 8 frames, so 24 frames make a loop of 3 ms.
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // Three milliseconds (8 frames each): left 1000, 16000, -32768; right half of it.
  std::vector<short> frames;
  const short lefts[] = {1000, 16000, -32768};
  for (short l : lefts)
    for (int i = 0; i < 8; ++i) {
      // Left peaks in frame 3 and right in frame 5 of each millisecond, with zeros elsewhere.
      // Reading only the first frame, or taking both sides from the loudest one, would give wrong
      // levels.
      frames.push_back(i == 3 ? l : 0);
      frames.push_back(static_cast<short>(i == 5 ? l / 2 : 0));
    }
  ASSERT_EQ(sf_writef_short(f, frames.data(), 24), 24);
  // Closing completes the file, which has to happen before MakeSignal opens it.
  sf_close(f);

  SignalSpec s{};
  std::string error;
  // 32767 is full level, so the file's own peaks come through unscaled.
  ASSERT_TRUE(MakeSignal(SignalKind::wav, 32767, 1000, path, &s, &error)) << error;
  EXPECT_EQ(SignalLevel(s, 0, 0), (Stereo{1000, 500}));
  EXPECT_EQ(SignalLevel(s, 1, 0), (Stereo{16000, 8000}));
  // Levels are magnitudes: -32768 would be 32768 and is cut to 32767, while the right side's
  // -16384 fits as 16384.
  EXPECT_EQ(SignalLevel(s, 2, 0), (Stereo{32767, 16384}));  // clipped to the 16-bit scale
  EXPECT_EQ(SignalLevel(s, 3, 0), (Stereo{1000, 500}));     // and again from the start
  // The start is excluded, so -1 to 1 covers milliseconds 0 and 1, and 16000 wins.
  EXPECT_EQ(SignalPeak(s, -1, 1, 0), (Stereo{16000, 8000}));
  // Milliseconds 3, 4 and 5 are loop positions 0, 1 and 2, so the loudest step is met after the
  // wrap.
  EXPECT_EQ(SignalPeak(s, 2, 5, 0), (Stereo{32767, 16384}));  // over the loop's end
  // The level can change without another MakeSignal: 16000 * 16384 / 32767 is just over 8000.
  s.level = 16384;
  EXPECT_EQ(SignalLevel(s, 1, 0).left, 8000);  // the level scales the file
}

TEST(Signals, BadSignalPartsAreRefusedWithTheReason) {
  nuvrel::testsupport::Machine machine;
  std::string notWav = machine.Root() + "/text.wav";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // cases run.
  std::ofstream(notWav) << "this is no sound file";
  struct Case {
    SignalKind kind;
    int level, period;
    std::string path;
    const char* expected;
  } cases[] = {
      {SignalKind::pattern, 40000, 1000, "", "level must be from 0 to 32767"},
      {SignalKind::pattern, -1, 1000, "", "level must be from 0 to 32767"},
      {SignalKind::pattern, 100, 0, "", "period must be from 1"},
      {SignalKind::wav, 100, 1000, "", "a WAV path of 1 to 255 characters"},
      {SignalKind::wav, 100, 1000, machine.Root() + "/missing.wav", "missing.wav: "},
      {SignalKind::wav, 100, 1000, notWav, "text.wav: "},
  };
  for (const auto& c : cases) {
    // Starts from a valid noise signal, so a refused call that had already written the new kind
    // would be noticed.
    SignalSpec s = SignalOf(SignalKind::noise, 7);
    std::string error;
    EXPECT_FALSE(MakeSignal(c.kind, c.level, c.period, c.path, &s, &error));
    // Only a part of the message is compared, because for the file cases a further reason follows
    // the name.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(s.kind, SignalKind::noise);  // the old signal is kept
  }
}
