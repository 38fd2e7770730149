// Card and device discovery: the card's wave devices are found among all wave
// devices of the system by manufacturer and product identifiers, and each is
// placed by its name into the program's card table, which everything else
// addresses by card number and device kind (DeviceSlot).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nuvrel::manager {

constexpr int kMaxCards = 4;
constexpr int kKindsPerCard = 6;
constexpr int kSlotCount = kMaxCards * kKindsPerCard;

constexpr int kManufacturerId = 190;
constexpr int kProductAnalogOut = 13, kProductAnalogIn = 14;
constexpr int kProductDigitalOut = 15, kProductDigitalIn = 16;
constexpr int kProductAdatOut = 17, kProductAdatIn = 18;

// Device kinds within a card: 0 analog, 1 digital, 2 to 5 the ADAT pairs 1-2 ... 7-8.
constexpr int kKindAnalog = 0;
constexpr int kKindDigital = 1;
constexpr int kKindAdat = 2;

constexpr int DeviceSlot(int card, int kind) { return card * kKindsPerCard + kind; }

// Per card the number of wave-in and wave-out devices of each kind, in order.
struct DeviceKindEntry {
  int inCount;
  int outCount;
};
constexpr std::array<DeviceKindEntry, 3> DeviceKindTable = {{{1, 1}, {1, 1}, {4, 4}}};

struct CardTableData {
  std::array<std::int32_t, kSlotCount> waveInId;   // -1 = none found
  std::array<std::int32_t, kSlotCount> waveOutId;  // -1 = none found
  std::array<std::uint32_t, kMaxCards> devNode;    // all bits set = not set
  std::int32_t inFound = 0;
  std::int32_t outFound = 0;
  std::int32_t CardCount = 0;
  bool DriverPresent = false;

  CardTableData() { Clear(); }
  void Clear() {
    waveInId.fill(-1);
    waveOutId.fill(-1);
    devNode.fill(0xFFFFFFFFu);
    inFound = outFound = CardCount = 0;
    DriverPresent = false;
  }
};

// Fills `table` from the system's wave devices and asks the driver for each
// card's device node. May end with the conversion error of
// DevNameChannelPairToCardId or the silent abort of a failing control open.
void DiscoverCards(CardTableData& table);

// Card number of an analog or digital device from the last word of its name:
// "I", "II", "III", "IV" (first three characters, case-sensitive) give 0 to 3,
// anything else 0.
int DevNameToCardId(const std::string& name);

// Card number and channel pair (0 to 3) of an ADAT device from the number
// after the last '-' of its name, the upper channel counted over all cards.
// No '-': conversion error "DevNameChannelPairToCardId: Separator not found.";
// no integer after it: the framework's conversion error. `channelsPerCard` is
// positive; a card number beyond int is cut to int's range.
int DevNameChannelPairToCardId(const std::string& name, int channelsPerCard, int& outPair);

}  // namespace nuvrel::manager
