// Bounded waiting for something outside the test (a process, a file, a trace
// line): look every `interval` until it holds or `limit` has passed.
#pragma once

#include <chrono>
#include <functional>

namespace nuvrel::testsupport {

using std::chrono::milliseconds;

// Whether `done` held within `limit`.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit, milliseconds interval = milliseconds(20));

}  // namespace nuvrel::testsupport
