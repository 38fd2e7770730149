// Test helper: a window on a thread of its own that runs a GetMessage loop
// until it gets WM_QUIT.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "user/messages.h"

namespace nuvrel::user::testing {

class WindowThread {
 public:
  // `create` runs on the new thread and makes its window.
  explicit WindowThread(std::function<HWND()> create) {
    thread_ = std::thread([this, create = std::move(create)] {
      HWND h = create();
      {
        std::lock_guard lock(mutex_);
        hwnd_ = h;
        id_ = CurrentThreadId();
      }
      cv_.notify_all();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return hwnd_ != nullptr; });
  }
  ~WindowThread() {
    // A posted WM_QUIT ends the thread's GetMessage loop like PostQuitMessage.
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND hwnd() const { return hwnd_; }
  DWORD id() const { return id_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  HWND hwnd_ = nullptr;
  DWORD id_ = 0;
  std::thread thread_;
};

}  // namespace nuvrel::user::testing
