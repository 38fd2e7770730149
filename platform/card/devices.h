// The wave devices the driver presents, in the order a real system
// enumerates them: each card's six devices together (analog, digital, ADAT
// 1-2 to 7-8), cards in order, with foreign devices of other makers placed
// where the hardware description puts them.
#pragma once

#include <string>
#include <vector>

#include "card/codes.h"
#include "card/hardware.h"

namespace nuvrel::card {

struct DeviceInfo {
  Direction direction = Direction::out;
  int card = -1;  // index of the card in the hardware description; -1 for a foreign device
  int kind = 0;
  std::string name;
  WORD manufacturer = kManufacturer;
  WORD product = 0;

  bool Foreign() const { return card < 0; }
};

// The name card `card` gives its device: analog and digital names end in II,
// III, IV for the second to fourth card; ADAT names end in '-' and the upper
// channel number of the pair counted over all cards. Faults and rewritten
// names of the description change this.
std::string DeviceName(const CardDescription& desc, int card, Direction dir, int kind);

std::vector<DeviceInfo> EnumerateDevices(const HardwareDescription& hw, Direction dir);

}  // namespace nuvrel::card
