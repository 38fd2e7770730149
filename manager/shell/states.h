// The driver's states as "getstates" delivers them, and the start-up report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace nuvrel::manager {

// Overall DriverState followed by the states of cards 1 to 4 (20 bytes on the
// wire). 1 = ready; 0 = nothing to report (in a card entry: no further card);
// negative = an error id of the driver's messages.
struct StateBlock {
  static constexpr std::size_t kSize = 20;
  std::array<std::int32_t, 5> states{};
  std::int32_t Overall() const { return states[0]; }
  std::int32_t Card(int n) const { return states[n]; }  // n = 1 to 4
  static StateBlock Decode(const void* bytes);
  void Encode(void* bytes) const;
};

// Reports failed states through `show(context, errorId)`: -27 alone when the
// kernel module has the wrong version, nothing for -17, otherwise the overall
// state unless it is 1 or repeats card 1's, then each card up to the first 0.
void ReportDriverStates(const StateBlock& block, const std::function<void(int context, int errorId)>& show);

}  // namespace nuvrel::manager
