// Rounding as the fader and the meters need it: to the nearest integer, halves
// to the even neighbour (2.5 -> 2, 3.5 -> 4), independent of the FPU mode.
#pragma once

#include <cmath>

namespace nuvrel::components {

inline int RoundHalfEven(double x) {
  double lower = std::floor(x);
  double rest = x - lower;
  if (rest > 0.5) return static_cast<int>(lower) + 1;
  if (rest < 0.5) return static_cast<int>(lower);
  return std::fmod(lower, 2.0) == 0.0 ? static_cast<int>(lower) : static_cast<int>(lower) + 1;
}

}  // namespace nuvrel::components
