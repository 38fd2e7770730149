// What the system tells of a process by its id: its state and when it
// started, the pair that tells a process from a later one with the same id.
#pragma once

#include <cstdint>
#include <optional>

namespace nuvrel {

struct ProcessInfo {
  char state = '?';            // 'R', 'S', 'Z' (ended, not yet collected), ...
  std::uint64_t startTime = 0;  // clock ticks since boot
};

// Nothing when no such process exists. Reads /proc without C++ streams, so
// that a short-lived program (the configuration task) does not set up the
// stream library for it.
std::optional<ProcessInfo> ReadProcessInfo(int pid);

}  // namespace nuvrel
