/*
 * Checks in which order a described machine lists its wave devices and how they are named. Two
 * helpers read card and pair back out of a name by rules of their own, so the tests can compare
 * the result with the position the device came from. Further tests fix literal names and then vary
 * the description with faults, renamed, missing and foreign devices.
 */
#include "card/devices.h"

#include <gtest/gtest.h>

using namespace nuvrel::card;

namespace {

// How the manager reads names: the card from the last word of an analog or
// digital name (I, II, III, IV; anything else is the first card), and card and
// pair from the number after the last '-' of an ADAT name.
int CardOfName(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  // Takes the last word, or the whole name if it has no space, and cuts it to three characters,
  // the length of the longest numeral. "Zentam Analog Out" gives "Out", which is no numeral and so
  // means the first card.
  std::string word = n.substr(n.rfind(' ') == std::string::npos ? 0 : n.rfind(' ') + 1).substr(0, 3);
  const char* numerals[] = {"I", "II", "III", "IV"};
  for (int i = 0; i < 4; ++i)
    if (word == numerals[i]) return i;
  return 0;
}
std::optional<std::pair<int, int>> CardAndPairOfAdatName(const std::string& name) {
  auto dash = name.rfind('-');
  if (dash == std::string::npos) return std::nullopt;
  int n = std::stoi(name.substr(dash + 1));
  // Works from the higher channel number. "9-10" gives n = 10, so card 8 / 8 = 1 and pair 0;
  // "31-32" gives card 30 / 8 = 3 and pair 6 / 2 = 3.
  return std::make_pair((n - 2) / 8, ((n - 2) % 8) / 2);
}

HardwareDescription Cards(int n) {
  HardwareDescription hw;
  // The -1 stands for no renumbering, so a card is named by its position.
  for (int i = 0; i < n; ++i) hw.cards.push_back(CardDescription{DefaultDevNode(i), {}, -1, false, false, {}});
  return hw;
}

}  // namespace

TEST(Devices, FourCardsEnumerateCardByCardAndNamesLeadBackToCardAndPair) {
  HardwareDescription hw = Cards(4);
  for (Direction dir : {Direction::out, Direction::in}) {
    auto list = EnumerateDevices(hw, dir);
    ASSERT_EQ(list.size(), 24u);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const DeviceInfo& d = list[i];
      // Six devices per card in the order of their kinds: entry 13 is card 2, kind 1.
      EXPECT_EQ(d.card, static_cast<int>(i / 6));
      EXPECT_EQ(d.kind, static_cast<int>(i % 6));
      EXPECT_EQ(d.manufacturer, 190);
      EXPECT_EQ(d.product, ProductId(dir, d.kind));
      // With its terminating zero the name then fits the 32 characters of the Windows device
      // capabilities structures.
      EXPECT_LE(d.name.size(), 31u);
      if (d.kind <= kDigital) {
        EXPECT_EQ(CardOfName(d.name), d.card) << d.name;
      } else {
        auto cp = CardAndPairOfAdatName(d.name);
        ASSERT_TRUE(cp) << d.name;
        EXPECT_EQ(cp->first, d.card) << d.name;
        EXPECT_EQ(cp->second, d.kind - kAdat12) << d.name;
      }
    }
  }
  // The loop compares with ProductId itself and could not notice a wrong table, so some numbers
  // are fixed here.
  EXPECT_EQ(ProductId(Direction::out, kAnalog), 13);
  EXPECT_EQ(ProductId(Direction::in, kAnalog), 14);
  EXPECT_EQ(ProductId(Direction::out, kDigital), 15);
  EXPECT_EQ(ProductId(Direction::in, kAdat56), 18);
}

TEST(Devices, NamesFollowTheTwoNamingRules) {
  // ADAT channels are numbered on across the cards, eight to a card: the second starts at 8 + 1 =
  // 9.
  HardwareDescription hw = Cards(4);
  struct Case {
    int card;
    Direction dir;
    int kind;
    const char* name;
  } cases[] = {
      {0, Direction::out, kAnalog, "Zentam Analog Out"},     {1, Direction::out, kAnalog, "Zentam Analog Out II"},
      {2, Direction::in, kDigital, "Zentam Digital In III"}, {3, Direction::out, kDigital, "Zentam Digital Out IV"},
      {0, Direction::out, kAdat12, "Zentam ADAT Out 1-2"},   {0, Direction::in, kAdat78, "Zentam ADAT In 7-8"},
      {1, Direction::out, kAdat12, "Zentam ADAT Out 9-10"},  {3, Direction::in, kAdat78, "Zentam ADAT In 31-32"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceName(hw.cards[c.card], c.card, c.dir, c.kind), c.name);
}

TEST(Devices, DeliberateFaultsChangeNamesAsDescribed) {
  HardwareDescription hw = Cards(2);
  hw.cards[1].noNumeral = true;
  hw.cards[1].adatNoDash = true;
  EXPECT_EQ(DeviceName(hw.cards[1], 1, Direction::out, kAnalog), "Zentam Analog Out");
  EXPECT_EQ(CardOfName(DeviceName(hw.cards[1], 1, Direction::out, kAnalog)), 0);  // read as the first card
  EXPECT_FALSE(CardAndPairOfAdatName(DeviceName(hw.cards[1], 1, Direction::in, kAdat12)));

  // A card numbered as another: the only card claims to be the second.
  HardwareDescription one = Cards(1);
  // Counts from 0, so 1 gives the numeral II and the ADAT channels 9-10.
  one.cards[0].numberedAs = 1;
  EXPECT_EQ(DeviceName(one.cards[0], 0, Direction::in, kAnalog), "Zentam Analog In II");
  EXPECT_EQ(DeviceName(one.cards[0], 0, Direction::in, kAdat12), "Zentam ADAT In 9-10");

  // A rewritten name replaces the built one whole, and only for this direction and kind; the input
  // still follows the numbering.
  one.cards[0].names[{Direction::out, kDigital}] = "Renamed";
  EXPECT_EQ(DeviceName(one.cards[0], 0, Direction::out, kDigital), "Renamed");
  EXPECT_EQ(DeviceName(one.cards[0], 0, Direction::in, kDigital), "Zentam Digital In II");
}

TEST(Devices, MissingDevicesAreLeftOutOfTheirDirectionOnly) {
  HardwareDescription hw = Cards(2);
  hw.cards[0].missing = {{Direction::in, kAdat78}};
  auto in = EnumerateDevices(hw, Direction::in);
  auto out = EnumerateDevices(hw, Direction::out);
  // Two cards of six devices less the missing one: 11 inputs, while the outputs stay at 12.
  EXPECT_EQ(in.size(), 11u);
  EXPECT_EQ(out.size(), 12u);
  EXPECT_EQ(in[5].card, 1);  // the second card follows right after the gap
  EXPECT_EQ(in[5].kind, kAnalog);
}

TEST(Devices, ForeignDevicesSitWhereTheDescriptionPutsThem) {
  HardwareDescription hw = Cards(2);
  // Listed out of order on purpose, so the positions below can only come from the last field. That
  // field is a card index counted from 0, or one of the two constants.
  hw.foreign = {{Direction::out, "Last", 1, 2, kForeignLast},
                {Direction::out, "First", 1, 2, kForeignFirst},
                {Direction::out, "Between", 3, 4, 0},
                {Direction::in, "InOnly", 1, 2, kForeignFirst},
                {Direction::out, "AfterCard4", 1, 2, 3}};
  auto out = EnumerateDevices(hw, Direction::out);
  // 12 card devices and 4 foreign outputs. "First" takes 0, the first card 1 to 6, "Between" 7 and
  // the second card 8 to 13.
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0].name, "First");
  EXPECT_TRUE(out[0].Foreign());
  EXPECT_EQ(out[1].card, 0);
  EXPECT_EQ(out[7].name, "Between");
  EXPECT_EQ(out[7].manufacturer, 3);
  EXPECT_EQ(out[8].card, 1);
  // After the last card: devices placed after a card that does not exist, then the last ones.
  EXPECT_EQ(out[14].name, "AfterCard4");
  EXPECT_EQ(out[15].name, "Last");
  auto in = EnumerateDevices(hw, Direction::in);
  EXPECT_EQ(in.size(), 13u);
  EXPECT_EQ(in[0].name, "InOnly");
}
