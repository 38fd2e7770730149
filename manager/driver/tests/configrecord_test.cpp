// The configuration records: every word travels, and the program's reading of
// each field agrees with the virtual card's own definition of the layout (the
// driver stand-in keeps a separate one on purpose, so that a wrong offset on
// either side shows here).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "card/config_block.h"
#include "manager/driver/configrecord.h"

using namespace nuvrel;
using namespace nuvrel::settings;

namespace {

// A block whose every byte differs from its neighbours.
ConfigBlock Patterned() {
  ConfigBlock b;
  // The step 7 is odd, so values repeat only after 256 bytes. Records are 208 bytes apart, so the
  // same offset also holds a different value in each of the four cards, and reading the wrong card
  // shows.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Gives "Ana.InpClock" for a word inside a group and plain "Latency" for one outside, the form in
// which the card's own field list is compared.
std::string FullName(const char* group, const char* name) {
  return *group ? std::string(group) + "." + name : std::string(name);
}

}  // namespace

TEST(ConfigRecord, EveryByteOfEveryCardTravelsThroughDecodeAndEncode) {
  const ConfigBlock original = Patterned();
  for (int card = 0; card < kConfigCards; ++card) {
    ConfigBlock copy = original;
    CardConfig config = ReadCardConfig(copy, card);
    std::array<std::uint8_t, CardConfig::kSize> zero{};
    // The record is zeroed between reading and writing back. A word that decoding or encoding
    // skipped would then stay zero instead of passing by chance with its old bytes.
    std::copy(zero.begin(), zero.end(), copy.begin() + card * CardConfig::kSize);
    WriteCardConfig(copy, card, config);
    EXPECT_EQ(copy, original) << "card " << card;
  }
}

TEST(ConfigRecord, WritingOneCardLeavesTheOthersAlone) {
  ConfigBlock block = Patterned();
  const ConfigBlock before = block;
  CardConfig config = ReadCardConfig(block, 2);
  config.Latency = 77;
  config.Adat.OutClock = 3;
  WriteCardConfig(block, 2, config);
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Card 2 owns bytes 416 to 623.
    const bool inCard2 = i >= 2 * CardConfig::kSize && i < 3 * CardConfig::kSize;
    if (!inCard2) {
      ASSERT_EQ(block[i], before[i]) << "byte " << i;
    }
  }
  // Reading the two values back rules out a write that left the other cards alone only because it
  // did nothing.
  EXPECT_EQ(ReadCardConfig(block, 2).Latency, 77);
  EXPECT_EQ(ReadCardConfig(block, 2).Adat.OutClock, 3);
}

// The offsets must come as 0, 4, 8 and so on to 204, ending at 208. A gap, an overlap or two
// entries out of order breaks the sequence.
TEST(ConfigRecord, TheFieldListCoversTheRecordWordByWord) {
  std::size_t expected = 0;
  CardConfig config;
  ForEachField(config, [&](const char*, const char*, std::size_t offset, std::int32_t&) {
    EXPECT_EQ(offset, expected);
    expected += 4;
  });
  EXPECT_EQ(expected, CardConfig::kSize);
}

TEST(ConfigRecord, NamesAndOffsetsAgreeWithTheVirtualCard) {
  std::map<std::string, std::size_t> ours;
  CardConfig config;
  ForEachField(config, [&](const char* group, const char* name, std::size_t offset, std::int32_t&) {
    // Reserved words share one name and would overwrite each other in the map, so they stay out.
    // Comparing whole maps also catches a field that only one side knows.
    if (std::string(name) != "reserved") ours[FullName(group, name)] = offset;
  });
  std::map<std::string, std::size_t> theirs;
  for (const auto& f : card::CardConfigFields()) theirs[f.name] = f.offset;
  EXPECT_EQ(ours, theirs);
}

TEST(ConfigRecord, ValuesWrittenByEitherSideReadTheSameOnTheOther) {
  // The card's factory block, read by the program.
  card::ConfigBlock defaults = card::ConfigBlock::Defaults();
  ConfigBlock bytes;
  std::copy(defaults.Bytes().begin(), defaults.Bytes().end(), bytes.begin());
  for (int c = 0; c < kConfigCards; ++c) {
    CardConfig ours = ReadCardConfig(bytes, c);
    card::CardConfig theirs = defaults.Card(c);
    // Reserved words are compared here too, since this walk goes by offset and needs no unique
    // name.
    ForEachField(ours, [&](const char* group, const char* name, std::size_t offset, std::int32_t& word) {
      EXPECT_EQ(word, theirs.Get(offset)) << FullName(group, name) << " of card " << c;
    });
  }
  // Two literal values anchor the comparison, which otherwise shows only that both sides agree.
  EXPECT_EQ(ReadCardConfig(bytes, 0).Master, kOn);
  EXPECT_EQ(ReadCardConfig(bytes, 1).AvailableDevice, -1);

  // A record written by the program, read by the card: each field a value of its own.
  CardConfig written;
  std::int32_t next = 1000;
  // The 52 words get 1000 to 1051, so two swapped fields cannot pass unnoticed. Preload, the last,
  // is then made negative to check that the sign survives.
  ForEachField(written, [&](const char*, const char*, std::size_t, std::int32_t& word) { word = next++; });
  written.Preload = -7;
  ConfigBlock out{};
  WriteCardConfig(out, 3, written);
  card::CardConfig read = card::ConfigBlock::FromBytes(out.data()).Card(3);
  ForEachField(written, [&](const char* group, const char* name, std::size_t offset, std::int32_t& word) {
    EXPECT_EQ(read.Get(offset), word) << FullName(group, name);
  });
}

TEST(ConfigRecord, OnTheFlyRecordCarriesTheTwoGsifValuesAfterFortyZeroBytes) {
  // Kerning 3 and Preload 5 differ, so exchanging them on either side would fail.
  auto bytes = OnTheFlyConfig{3, 5}.Encode();
  for (std::size_t i = 0; i < 40; ++i) ASSERT_EQ(bytes[i], 0) << i;
  card::OnTheFlyConfig theirs = card::OnTheFlyConfig::Decode(bytes.data());
  EXPECT_EQ(theirs.kerning, 3);
  EXPECT_EQ(theirs.preload, 5);
  EXPECT_EQ(OnTheFlyConfig::Decode(bytes.data()), (OnTheFlyConfig{3, 5}));
  static_assert(OnTheFlyConfig::kSize == card::OnTheFlyConfig::kSize);
  static_assert(kConfigBlockSize == card::ConfigBlock::kSize);
}
