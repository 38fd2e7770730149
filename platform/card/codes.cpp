/*
 * Turns directions and device kinds into their written names and back, both kind functions working
 * from one table.
 */
#include "card/codes.h"

namespace nuvrel::card {
namespace {
// Indexed by Kind, so the order must follow that enum: entry 3 is kAdat34.
constexpr const char* kKindNames[kKindsPerCard] = {"analog", "digital", "adat1-2", "adat3-4", "adat5-6", "adat7-8"};
}

const char* DirectionName(Direction dir) {
  return dir == Direction::in ? "in" : "out";
}

const char* KindName(int kind) {
  return kind >= 0 && kind < kKindsPerCard ? kKindNames[kind] : "?";
}

std::optional<Direction> ParseDirection(std::string_view text) {
  if (text == "in") return Direction::in;
  if (text == "out") return Direction::out;
  return std::nullopt;
}

// The "?" of KindName parses to nothing.
std::optional<int> ParseKind(std::string_view text) {
  for (int k = 0; k < kKindsPerCard; ++k)
    if (text == kKindNames[k]) return k;
  return std::nullopt;
}

}  // namespace nuvrel::card
