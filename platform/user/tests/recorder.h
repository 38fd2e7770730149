// Test helper: windows whose procedure records every message it gets.
#pragma once

#include <mutex>
#include <vector>

#include "user/messages.h"

namespace nuvrel::user::testing {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;

  bool operator==(const Received& o) const {
    return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam && lParam == o.lParam;
  }
};

class Recorder {
 public:
  // A window that records and answers `answer` (or the default handling).
  HWND Create(HWND parentOrOwner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, bool useDefault = false) {
    return CreateWindowHandle(
        [this, useDefault](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
          {
            std::lock_guard lock(mutex_);
            got_.push_back(Received{h, m, w, l, CurrentThreadId()});
          }
          return useDefault ? DefWindowProcA(h, m, w, l) : static_cast<LRESULT>(m) + 1000;
        },
        parentOrOwner, style);
  }

  std::vector<Received> Got() const {
    std::lock_guard lock(mutex_);
    return got_;
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> list;
    for (const auto& r : Got()) list.push_back(r.msg);
    return list;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    got_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Received> got_;
};

// Dispatches every message that is there now.
inline int PumpAll() {
  MSG msg;
  int n = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

}  // namespace nuvrel::user::testing

namespace nuvrel::user::testing {

// Leaves the thread's queue as a test found it: windows gone, nothing queued,
// no quit pending.
inline void ResetThreadQueue() {
  for (HWND h : TopLevelWindows()) DestroyWindow(h);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace nuvrel::user::testing
