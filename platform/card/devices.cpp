/*
 * Builds the ordered list of wave devices for one direction from a hardware description.
 * EnumerateDevices walks the cards by index, leaves out missing kinds, takes each remaining name
 * from DeviceName and slots foreign devices in by position. Nothing is cached, so a changed
 * description shows in the next call.
 */
#include "card/devices.h"

namespace nuvrel::card {
namespace {
constexpr const char* kNumerals[kMaxCards] = {"", " II", " III", " IV"};
}

std::string DeviceName(const CardDescription& desc, int card, Direction dir, int kind) {
  if (auto it = desc.names.find({dir, kind}); it != desc.names.end()) return it->second;
  // Only the number in the name changes: with numberedAs 2 the first card's analog output ends in
  // III, while its list entry keeps card 0.
  int number = desc.numberedAs >= 0 ? desc.numberedAs : card;
  std::string side = dir == Direction::out ? "Out" : "In";
  if (kind == kAnalog || kind == kDigital) {
    std::string name = std::string("Zentam ") + (kind == kAnalog ? "Analog " : "Digital ") + side;
    if (!desc.noNumeral) name += kNumerals[number];
    return name;
  }
  // Number 0 with kind kAdat12 gives upper 2, so the name ends in 1-2, or in 1 2 with adatNoDash.
  int upper = number * kAdatChannelsPerCard + 2 * (kind - kAdat12) + 2;
  return "Zentam ADAT " + side + " " + std::to_string(upper - 1) + (desc.adatNoDash ? " " : "-") +
         std::to_string(upper);
}

std::vector<DeviceInfo> EnumerateDevices(const HardwareDescription& hw, Direction dir) {
  std::vector<DeviceInfo> list;
  auto addForeign = [&](int after) {
    for (const ForeignDevice& f : hw.foreign)
      if (f.direction == dir && f.after == after) list.push_back({dir, -1, 0, f.name, f.manufacturer, f.product});
  };
  addForeign(kForeignFirst);
  for (std::size_t c = 0; c < hw.cards.size(); ++c) {
    const CardDescription& desc = hw.cards[c];
    for (int kind = 0; kind < kKindsPerCard; ++kind) {
      if (!desc.Shows(dir, kind)) continue;
      list.push_back({dir, static_cast<int>(c), kind, DeviceName(desc, static_cast<int>(c), dir, kind), kManufacturer,
                      ProductId(dir, kind)});
    }
    addForeign(static_cast<int>(c));
  }
  // Positions after cards that do not exist land at the end, in card order.
  for (int after = static_cast<int>(hw.cards.size()); after <= kForeignLast; ++after) addForeign(after);
  return list;
}

}  // namespace nuvrel::card
