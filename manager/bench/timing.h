// What the manager's benchmarks share: where the built programs are, and
// milliseconds with their median.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace nuvrel::bench {

using Clock = std::chrono::steady_clock;

// The programs' folder: NUVREL_BIN, else bin/ beside the benchmark's bench/.
inline std::string BinDir() {
  if (const char* bin = std::getenv("NUVREL_BIN")) return bin;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.rfind('/')) + "/../bin";
}

inline double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace nuvrel::bench
