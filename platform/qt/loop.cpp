#include "qt/loop.h"

#include <atomic>

#include "user/messages.h"
#include "user/session.h"
#include "user/window.h"

namespace nuvrel::qt {

namespace {
std::atomic<unsigned long> g_thread{0};
}

void SetLoopThread(unsigned long thread_id) {
  g_thread = thread_id;
}

void WakeLoop() {
  DWORD thread = static_cast<DWORD>(g_thread.load());
  if (thread == 0) thread = user::CurrentThreadId();
  PostThreadMessageA(thread, WM_NULL, 0, 0);
}

bool RunLoopUntil(const std::function<bool()>& done) {
  while (!done()) {
    // The end of the session may have come while the loop ran: it ends here.
    if (user::SessionEnded()) return false;
    MSG msg{};
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (got == -1) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace nuvrel::qt
