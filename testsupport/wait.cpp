/*
 * Polls a condition, testing it before the clock, so a zero limit still gives one look and a
 * last-moment success counts.
 */
#include "testsupport/wait.h"

#include <thread>

namespace nuvrel::testsupport {

bool WaitUntil(const std::function<bool()>& done, milliseconds limit, milliseconds interval) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace nuvrel::testsupport
