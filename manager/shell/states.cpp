/*
 * Converts the five driver states from and to little-endian 32-bit values and chooses which of
 * them to report.
 */
#include "manager/shell/states.h"

#include "winbase/bytes.h"

namespace nuvrel::manager {

StateBlock StateBlock::Decode(const void* bytes) {
  StateBlock b;
  for (int i = 0; i < 5; ++i) b.states[i] = LoadLE32s(static_cast<const char*>(bytes) + 4 * i);
  return b;
}

void StateBlock::Encode(void* bytes) const {
  for (int i = 0; i < 5; ++i) StoreLE32s(static_cast<char*>(bytes) + 4 * i, states[i]);
}

void ReportDriverStates(const StateBlock& block, const std::function<void(int, int)>& show) {
  const std::int32_t s0 = block.Overall();
  if (s0 == -27) {
    show(0, -27);
    return;
  }
  if (s0 == -17) return;
  // With states -25, -25, 1, 0, 0 the overall -25 is skipped; card 1 shows -25, card 2 passes 1,
  // card 3 ends the loop.
  if (s0 != 1 && s0 != block.Card(1)) show(0, s0);
  for (int n = 1; n <= 4; ++n) {
    if (block.Card(n) == 0) break;
    show(n, block.Card(n));
  }
}

}  // namespace nuvrel::manager
