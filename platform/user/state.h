// Internal: the process-wide table of windows and message queues shared by the
// window, queue, menu and broadcast code. One mutex guards all of it; each
// queue has its own condition variable on that mutex. Never included by users
// of the library.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "user/queue.h"
#include "user/window.h"

namespace nuvrel::user::detail {

struct Window {
  HWND hwnd = nullptr;
  WindowProc proc;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  DWORD style = 0;
  DWORD thread = 0;
  bool topmost = false;
  bool destroying = false;
  RECT rect{};
  HMENU systemMenu = nullptr;

  bool TopLevel() const { return (style & WS_CHILD) == 0; }
};

struct Queue;

// A message sent from another thread, or a task to run on the queue's thread
// (the broadcast listener hands its work over this way).
struct SentItem {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> task;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<Queue> sender;  // null for tasks
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::chrono::milliseconds period{0};
  std::chrono::milliseconds due{0};
  TIMERPROC proc = nullptr;
};

struct Queue {
  DWORD thread = 0;
  bool alive = true;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7F00;
  QueueWaiter* waiter = nullptr;
};

struct State {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<Window>> windows;  // by handle value, so oldest first
  std::map<DWORD, std::shared_ptr<Queue>> queues;
};

State& GetState();

// A fresh 32-bit handle value for windows, menus and icons (never 0 or 0xFFFF).
std::uintptr_t NewHandleValue();

// With the state's mutex held:
std::shared_ptr<Window> FindWindowLocked(HWND hwnd);  // null unless alive
std::shared_ptr<Queue> FindQueueLocked(DWORD thread);
void WakeLocked(Queue& queue);

// The calling thread's queue, made on first use.
std::shared_ptr<Queue> OwnQueue();

// Runs `task` on `thread` the next time it handles sent messages; false when
// that thread has no queue.
bool PostTask(DWORD thread, std::function<void()> task);

// Calls the window's procedure on the calling thread, catching what escapes.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void WakeAllQueues();

}  // namespace nuvrel::user::detail
