/*
 * Checks the two name parsers with tables of names, then whole discoveries on a fake machine. Each
 * discovery test first shapes the fake device lists, by adding cards or single devices or by
 * damaging one, then runs DiscoverCards and reads slots, counts and device nodes from the table.
 * Device ids are positions in those lists, so the order of adding matters.
 */
#include <gtest/gtest.h>

#include "manager/driver/discovery.h"
#include "fake_driver.h"
#include "vcl/exceptions.h"

using namespace nuvrel::manager;
using namespace nuvrel::manager::testing;
namespace vcl = nuvrel::vcl;

// The cases cover a missing numeral, trailing blanks, lower case and the cut to three characters,
// by which "IIII" counts as "III" but "IVX" as no numeral.
TEST(DevNameToCardId, ReadsTheRomanNumeralOfTheLastWord) {
  struct Case {
    const char* name;
    int card;
  } cases[] = {
      {"Zentam Analog", 0},     {"Zentam Analog I", 0},    {"Zentam Analog II", 1}, {"Zentam Analog III", 2},
      {"Zentam Analog IV", 3},  {"Zentam Analog IIII", 2}, {"Zentam Analog V", 0},  {"Zentam Analog II  ", 1},
      {"II", 1},                {"Zentam Analog ii", 0},   {"", 0},                 {"Zentam Analog IVX", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DevNameToCardId(c.name), c.card) << '"' << c.name << '"';
}

// "A-B 31-32" shows that only the last dash counts: 32 - 2 = 30 gives card 3 and pair 3. " $A " is
// trimmed and read as hexadecimal 10, so it gives the same result as "9-10".
TEST(DevNameChannelPairToCardId, ReadsTheUpperChannelAfterTheLastDash) {
  struct Case {
    const char* name;
    int card, pair;
  } cases[] = {
      {"Zentam ADAT 1-2", 0, 0}, {"Zentam ADAT 7-8", 0, 3},   {"Zentam ADAT 9-10", 1, 0},
      {"A-B 31-32", 3, 3},       {"Zentam ADAT 1- $A ", 1, 0}, {"Zentam ADAT 33-34", 4, 0},
      // The ends of the 32-bit range, where N - 2 leaves int.
      {"Zentam ADAT 1-$80000000", -268435456, -1}, {"Zentam ADAT 1-$7FFFFFFF", 268435455, 2},
  };
  for (const auto& c : cases) {
    // Starting at -1 exposes an output that was not written wherever the case expects a pair of 0
    // or more.
    int pair = -1;
    EXPECT_EQ(DevNameChannelPairToCardId(c.name, 8, pair), c.card) << c.name;
    EXPECT_EQ(pair, c.pair) << c.name;
  }
}

TEST(DevNameChannelPairToCardId, NamesWithoutNumberAreConversionErrors) {
  int pair = 0;
  try {
    DevNameChannelPairToCardId("Zentam ADAT 12", 8, pair);
    FAIL() << "no error";
  } catch (const vcl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "DevNameChannelPairToCardId: Separator not found.");
  }
  // Here the dash is present but no integer follows, so the error comes from the number conversion
  // instead of the separator check.
  EXPECT_THROW(DevNameChannelPairToCardId("Zentam ADAT 1-zwei", 8, pair), vcl::EConvertError);
}

class Discovery : public ::testing::Test {
 protected:
  CardTableData table;  // as at program start
  FakeMachine machine;
};

TEST_F(Discovery, OneCompleteCardFillsTheFirstSixSlotsAndReadsItsDeviceNode) {
  AddCard(0, 0x1234);
  DiscoverCards(table);
  EXPECT_EQ(table.CardCount, 1);
  EXPECT_TRUE(table.DriverPresent);
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_GE(table.waveInId[slot], 0) << slot;
    EXPECT_GE(table.waveOutId[slot], 0) << slot;
  }
  for (int slot = 6; slot < kSlotCount; ++slot) EXPECT_EQ(table.waveInId[slot], -1);
  EXPECT_EQ(table.devNode[0], 0x1234u);
  EXPECT_EQ(table.devNode[1], 0xFFFFFFFFu);
  // An open count of zero shows that the device node query closed its handle.
  EXPECT_EQ(FakeDriver().openHandles, 0);  // the device node query closed its handle
}

TEST_F(Discovery, ForeignDevicesAndUnknownProductsAreIgnoredAmongTheCards) {
  auto& d = FakeDriver();
  // This entry takes output id 0, so the first card's analog output moves to id 1. The next one
  // has the right manufacturer but a product number that fits no kind.
  d.outs.push_back({1, 13, "Other card II"});
  d.ins.push_back({190, 12, "Zentam something"});
  AddCard(0, 7);
  AddCard(1, 8);
  d.ins.push_back({2, 2, "Microphone"});
  DiscoverCards(table);
  EXPECT_EQ(table.CardCount, 2);
  EXPECT_EQ(table.inFound, 12);
  EXPECT_EQ(table.outFound, 12);
  EXPECT_EQ(table.waveOutId[DeviceSlot(0, kKindAnalog)], 1);  // after the foreign device
  EXPECT_EQ(table.devNode[1], 8u);
}

TEST_F(Discovery, CardCountIsDevicesDivTwelve) {
  AddCard(0);
  AddCard(1);
  // The 13th input makes 25 devices, still two cards. It is nevertheless recorded under card 2, in
  // slot 12, with id 12.
  FakeDriver().ins.push_back({190, 14, "Zentam Analog III"});
  DiscoverCards(table);
  EXPECT_EQ(table.CardCount, 2);
  EXPECT_EQ(table.waveInId[DeviceSlot(2, kKindAnalog)], 12);
}

TEST_F(Discovery, ElevenDevicesAreNoCard) {
  AddCard(0);
  // Six inputs and five outputs remain, and 11 / 12 is 0.
  FakeDriver().outs.pop_back();
  DiscoverCards(table);
  EXPECT_EQ(table.CardCount, 0);
  EXPECT_FALSE(table.DriverPresent);
}

TEST_F(Discovery, ACardNumberedAsSecondLeavesTheFirstSlotsEmptyAndStopsAtItsDeviceNode) {
  AddCard(1);  // analog and digital names end in II; ADAT names start at 9-10
  // Twelve devices make one card, so the node query asks for card 0. Its analog slot is empty
  // because the names placed everything from slot 6 on, and the open aborts.
  EXPECT_THROW(DiscoverCards(table), vcl::EAbort);
  EXPECT_EQ(table.CardCount, 1);
  EXPECT_EQ(table.waveOutId[0], -1);
  EXPECT_GE(table.waveOutId[6], 0);
  EXPECT_EQ(table.devNode[0], 0xFFFFFFFFu);
}

TEST_F(Discovery, AnAdatNameWithoutSeparatorStopsWithoutClaimingADriver) {
  AddCard(0);
  // The input loop meets this name before any output is looked at. CardCount is therefore still at
  // its starting 0, and DriverPresent is set to match it.
  FakeDriver().ins[3].name = "Zentam ADAT 34";
  try {
    DiscoverCards(table);
    FAIL() << "no error";
  } catch (const vcl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "DevNameChannelPairToCardId: Separator not found.");
  }
  EXPECT_EQ(table.waveInId[0], 0);  // recorded before the error stays recorded
  EXPECT_EQ(table.CardCount, 0);
  EXPECT_FALSE(table.DriverPresent);
}

TEST_F(Discovery, AdatPairsBeyondTheFourthCardAreNotRecorded) {
  AddCard(0);
  // 34 - 2 = 32 gives card 4, whose first ADAT slot would be 26; the table ends at 23.
  FakeDriver().ins.push_back({190, 18, "Zentam ADAT 33-34"});
  DiscoverCards(table);
  EXPECT_EQ(table.inFound, 6);
}

TEST_F(Discovery, AdatNamesAtTheEndsOfTheNumberRangeAreNotRecorded) {
  AddCard(0);
  // The first and last names lead to slots far below 0, the middle one to a slot far above 23.
  // None is counted, so the real card is still found as one.
  for (const char* name : {"Zentam ADAT 1-$80000000", "Zentam ADAT 1-$7FFFFFFF", "Zentam ADAT 1-$80000001"})
    FakeDriver().ins.push_back({190, 18, name});
  DiscoverCards(table);
  EXPECT_EQ(table.inFound, 6);
  EXPECT_EQ(table.CardCount, 1);
}

TEST_F(Discovery, TheLaterOfTwoDevicesForOneSlotWinsAndBothCount) {
  AddCard(0);
  // The name has no numeral and so means card 0, whose analog output is already there. The
  // newcomer has id 6 and replaces it; with 13 devices the count is still one card.
  FakeDriver().outs.push_back({190, 13, "Zentam Analog"});
  DiscoverCards(table);
  EXPECT_EQ(table.waveOutId[0], 6);
  EXPECT_EQ(table.outFound, 7);
}
