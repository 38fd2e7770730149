/*
 * Checks that the card's records survive the trip between integers or bytes and named fields, and
 * that a field write disturbs nothing around it. Small records go through FromValue and Value, or
 * Encode and Decode, and single bytes are compared to pin the order. The configuration tests copy
 * one card out of a block, change it, store it back and compare the whole block, then check the
 * field table and the defaults.
 */
#include "card/records.h"

#include <gtest/gtest.h>

#include <set>

#include "card/config_block.h"

using namespace nuvrel::card;

TEST(Records, FourByteRecordsKeepEveryByteThroughValueAndBack) {
  const DWORD values[] = {0x00000000, 0x04030201, 0xFF000004, 0x0007FF02, 0xFFFFFFFF};
  for (DWORD v : values) {
    EXPECT_EQ(OutputSource::FromValue(v).Value(), v) << std::hex << v;
    EXPECT_EQ(InputSetup::FromValue(v).Value(), v) << std::hex << v;
  }
  // The lowest byte is the first field: 0x04030201 splits into 1, 2, 3, 4 in declaration order.
  OutputSource s = OutputSource::FromValue(0x04030201);
  EXPECT_EQ(s.source, 1);
  EXPECT_EQ(s.adatLeft, 2);
  EXPECT_EQ(s.adatRight, 3);
  EXPECT_EQ(s.analogInCount, 4);
  InputSetup i = InputSetup::FromValue(0x7F000102);
  EXPECT_EQ(i.connector, 2);
  EXPECT_EQ(i.monitorTarget, 1);
  EXPECT_EQ(i.monitorWhen, 0);
  EXPECT_EQ(i.reserved, 0x7F);
}

TEST(Records, PeakPairAndStateBlockAreLittleEndianSignedFields) {
  // Each side takes four bytes, low byte first: 32767 becomes FF 7F 00 00 and -1 becomes FF FF FF
  // FF.
  PeakPair p{32767, -1};
  auto b = p.Encode();
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0x7F);
  EXPECT_EQ(b[4], 0xFF);
  EXPECT_EQ(b[7], 0xFF);
  EXPECT_EQ(PeakPair::Decode(b.data()).right, -1);

  StateBlock s;
  s.states = {1, -21, 0, 5, -27};
  auto sb = s.Encode();
  EXPECT_EQ(sb.size(), 20u);
  // The second state starts at byte 4, and -21 is 0xFFFFFFEB, so EB comes first.
  EXPECT_EQ(sb[4], 0xEB);  // -21
  EXPECT_EQ(StateBlock::Decode(sb.data()).states, s.states);
}

TEST(ConfigBlock, NamedFieldsWriteOnlyTheirOwnBytesSoReservedBytesStay) {
  ConfigBlock block;
  // Multiplying by 7 gives any 256 neighbouring bytes different values, so a shifted or cleared
  // byte shows up.
  for (std::size_t i = 0; i < ConfigBlock::kSize; ++i) block.Bytes()[i] = static_cast<BYTE>(i * 7 + 3);
  const auto before = block.Bytes();
  CardConfig c = block.Card(2);
  std::set<std::size_t> touched;
  for (const auto& f : CardConfigFields()) {
    // -1 sets all four bytes of a field to 0xFF, whatever their order.
    c.Set(f.offset, -1);
    for (std::size_t b = 0; b < 4; ++b) touched.insert(f.offset + b);
  }
  block.SetCard(2, c);
  for (std::size_t i = 0; i < ConfigBlock::kSize; ++i) {
    // With 208 bytes a card, card 2 covers block bytes 416 to 623; the other cards must not change
    // at all.
    bool inCard2 = i >= 2 * CardConfig::kSize && i < 3 * CardConfig::kSize;
    if (inCard2 && touched.count(i - 2 * CardConfig::kSize))
      EXPECT_EQ(block.Bytes()[i], 0xFF) << i;
    else
      EXPECT_EQ(block.Bytes()[i], before[i]) << "byte " << i << " is not the field's and must stay";
  }
}

TEST(ConfigBlock, FieldTableCoversTheRecordWithoutOverlap) {
  std::set<std::size_t> offsets;
  for (const auto& f : CardConfigFields()) {
    EXPECT_EQ(f.offset % 4, 0u) << f.name;
    EXPECT_LE(f.offset + 4, CardConfig::kSize) << f.name;
    EXPECT_TRUE(offsets.insert(f.offset).second) << f.name << " overlaps another field";
  }
  // 208 bytes = 52 fields; the 15 reserved ones are 4, 16, 20, 24, 132, 148 to
  // 160, 188 to 196 and the last field of each of the three device groups.
  EXPECT_EQ(offsets.size() + 15, CardConfig::kSize / 4);
}

TEST(ConfigBlock, DefaultsAreValuesTheSettingsDialogAccepts) {
  ConfigBlock d = ConfigBlock::Defaults();
  for (int card = 0; card < 4; ++card) {
    CardConfig c = d.Card(card);
    EXPECT_EQ(c.Get(cfg::Master), card == 0 ? -1 : 0);
    EXPECT_EQ(c.Get(cfg::DefaultRate1), 44100);
    EXPECT_GE(c.Get(cfg::DefaultRate2), 29000);
    EXPECT_LE(c.Get(cfg::DefaultRate2), 105000);
    EXPECT_LE(c.Get(cfg::Kerning), c.Get(cfg::Preload) - 2);
    EXPECT_EQ(c.Get(cfg::Dig + cfg::InpClock), 2);
    EXPECT_EQ(c.Get(cfg::Adat + cfg::InpClock), 1);
    EXPECT_EQ(c.Get(cfg::AvailableDevice), -1);
    EXPECT_EQ(c.Get(cfg::RemoveMark), 0);
  }
}
