/*
 * Carries posted, sent and timer messages between the threads of the process and hands them to
 * window procedures. Each thread gets its queue from OwnQueue on first use, and a single mutex in
 * State guards queues, windows and timers together. Functions ending in Locked expect that mutex
 * held; window procedures, timer procedures and tasks run with it released, because they may call
 * back in here. Posting appends to the target's queue and wakes it; sending to another thread also
 * waits until that thread has handled the item while retrieving, waiting or sending itself.
 * Retrieval works out timer messages from due times instead of storing them.
 */
#include "user/queue.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>

#include "user/clock.h"
#include "user/menus.h"
#include "user/state.h"

namespace nuvrel::user {
namespace detail {
namespace {

// As a filter, this value selects messages without a window, which a null filter cannot express
// because null accepts every window.
HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

DWORD NowTime() {
  return static_cast<DWORD>(CurrentClock().Now().count());
}

// Ends a thread's queue when the thread ends: senders waiting on it get 0, its
// windows go without messages (nobody is left to handle them).
void EndQueue(const std::shared_ptr<Queue>& queue) {
  std::vector<HMENU> menus;
  {
    State& st = GetState();
    std::lock_guard lock(st.mutex);
    // SendMessageA looks up its target and queues the item under two separate locks. This flag
    // tells it that the queue ended in between; without it the sender would wait for an answer
    // nobody gives.
    queue->alive = false;
    auto it = st.queues.find(queue->thread);
    // The entry goes only if it still holds this very queue.
    if (it != st.queues.end() && it->second == queue) st.queues.erase(it);
    // Tasks from PostTask have no sender; they are dropped here without being run.
    for (auto& item : queue->sent) {
      item->done = true;
      if (item->sender) WakeLocked(*item->sender);
    }
    queue->sent.clear();
    queue->posted.clear();
    queue->timers.clear();
    queue->waiter = nullptr;
    for (auto w = st.windows.begin(); w != st.windows.end();) {
      if (w->second->thread == queue->thread) {
        // Menus are collected under the lock and destroyed after it: the mutex is not recursive,
        // so a DestroyMenu that took it here would hang.
        if (w->second->systemMenu) menus.push_back(w->second->systemMenu);
        w = st.windows.erase(w);
      } else {
        ++w;
      }
    }
  }
  for (HMENU m : menus) DestroyMenu(m);
}

// Its thread_local instance ties the queue to the thread: the destructor runs at thread exit and
// calls EndQueue. Threads that never called OwnQueue have nothing to end.
struct QueueHolder {
  std::shared_ptr<Queue> queue;
  ~QueueHolder() {
    if (queue) EndQueue(queue);
  }
};
thread_local QueueHolder holder;

// Runs one item without the lock, then stores the result and sets done under it. The sender tests
// done under the same mutex, so the wake cannot fall between its test and its wait.
void HandleSent(SentItem& item) {
  LRESULT result = 0;
  if (item.task) {
    try {
      item.task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "nuvrel: exception escaped a queued task: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "nuvrel: exception escaped a queued task\n");
    }
  } else {
    result = CallWindowProcedure(item.hwnd, item.msg, item.wParam, item.lParam);
  }
  State& st = GetState();
  std::lock_guard lock(st.mutex);
  item.result = result;
  item.done = true;
  if (item.sender) WakeLocked(*item.sender);
}

// Handles every message sent to this thread; returns with the lock held.
void HandleAllSentLocked(std::unique_lock<std::mutex>& lock, Queue& q) {
  while (!q.sent.empty()) {
    auto item = q.sent.front();
    // The item leaves the list before it runs, so a handler that retrieves messages itself does
    // not run it a second time. The list is looked at afresh after each item, since handlers and
    // other threads may have added more.
    q.sent.pop_front();
    lock.unlock();
    HandleSent(*item);
    lock.lock();
  }
}

// A range of 0 to 0 means no range; otherwise both ends are included.
bool Matches(HWND hwnd, UINT message, HWND filter, UINT min, UINT max) {
  if (filter == kThreadMessagesOnly) {
    if (hwnd != nullptr) return false;
  } else if (filter != nullptr && hwnd != filter) {
    return false;
  }
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

enum class Got { none, message, quit };

// The retrieval rules of the header: sent, posted, quit, timers.
Got RetrieveLocked(std::unique_lock<std::mutex>& lock, Queue& q, MSG* out, HWND filter, UINT min, UINT max,
                   UINT remove) {
  // This may release the lock for a while, so it has to come before any iterator into the queue is
  // taken.
  HandleAllSentLocked(lock, q);
  for (auto it = q.posted.begin(); it != q.posted.end();) {
    if (it->hwnd != nullptr && !FindWindowLocked(it->hwnd)) {
      it = q.posted.erase(it);  // its window was destroyed meanwhile
      continue;
    }
    if (Matches(it->hwnd, it->message, filter, min, max)) {
      *out = *it;
      if (remove & PM_REMOVE) q.posted.erase(it);
      return Got::message;
    }
    ++it;
  }
  // Quit is a flag and not a queue entry, so it comes after every matching posted message, even
  // one posted later than PostQuitMessage. The message range is not applied to it, but a filter on
  // one window holds it back.
  if (q.quit && (filter == nullptr || filter == kThreadMessagesOnly)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, NowTime(), {0, 0}};
    if (remove & PM_REMOVE) q.quit = false;
    return Got::quit;
  }
  auto now = CurrentClock().Now();
  Timer* due = nullptr;
  // The timer overdue longest wins; with equal due times it is the one earlier in the list.
  for (auto& t : q.timers)
    if (t.due <= now && Matches(t.hwnd, WM_TIMER, filter, min, max) && (!due || t.due < due->due)) due = &t;
  if (due) {
    *out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), NowTime(), {0, 0}};
    // With a period of 100 ms, due at 1000 and fetched at 1350, the next message is due at 1450;
    // the missed ones are not made up. Without PM_REMOVE the timer stays due and is found again.
    if (remove & PM_REMOVE) due->due = now + due->period;  // coalesced: one message however late
    return Got::message;
  }
  return Got::none;
}

// Gives nullopt when no timer matches and 0 when one is already overdue.
std::optional<std::chrono::milliseconds> UntilNextTimerLocked(const Queue& q, HWND filter, UINT min, UINT max) {
  std::optional<std::chrono::milliseconds> best;
  auto now = CurrentClock().Now();
  for (const auto& t : q.timers) {
    if (!Matches(t.hwnd, WM_TIMER, filter, min, max)) continue;
    auto left = t.due > now ? t.due - now : std::chrono::milliseconds(0);
    if (!best || left < *best) best = left;
  }
  return best;
}

// Waits once for something to happen to the queue; callers loop.
void WaitLocked(std::unique_lock<std::mutex>& lock, Queue& q, HWND filter, UINT min, UINT max) {
  std::optional<std::chrono::milliseconds> timeout;
  // When the clock does not pass by itself, real waiting would not bring a timer closer, so no
  // timeout is set and the loop depends on being woken, as by WakeAllQueues.
  if (CurrentClock().PassesByItself()) timeout = UntilNextTimerLocked(q, filter, min, max);
  if (q.waiter) {
    QueueWaiter* waiter = q.waiter;
    // Other threads need the mutex to post, so it is released while the waiter waits. A Wake
    // arriving between this unlock and Wait must still make Wait return, or the message that
    // caused it lies unnoticed.
    lock.unlock();
    waiter->Wait(timeout);
    lock.lock();
  } else if (timeout) {
    q.cv.wait_for(lock, *timeout);
  } else {
    q.cv.wait(lock);
  }
}

// Tells whether there is something to handle without running or removing anything. Posted messages
// for destroyed windows do not count; RetrieveLocked is what discards them.
bool PendingLocked(const Queue& q) {
  if (!q.sent.empty() || q.quit) return true;
  for (const auto& m : q.posted)
    if (m.hwnd == nullptr || FindWindowLocked(m.hwnd)) return true;
  auto now = CurrentClock().Now();
  for (const auto& t : q.timers)
    if (t.due <= now) return true;
  return false;
}

// The time is stamped at posting, whereas quit and timer messages get theirs at retrieval.
bool PostLocked(Queue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  q.posted.push_back(MSG{hwnd, msg, wParam, lParam, NowTime(), {0, 0}});
  WakeLocked(q);
  return true;
}

}  // namespace

State& GetState() {
  static State* s = new State;  // lives until the process ends; used from thread exits
  return *s;
}

std::uintptr_t NewHandleValue() {
  // Even values from 0x10010 on: never 0 and never HWND_BROADCAST (0xFFFF).
  static std::atomic<std::uintptr_t> next{0x10010};
  return next.fetch_add(2) & 0xFFFFFFFEu;
}

std::shared_ptr<Window> FindWindowLocked(HWND hwnd) {
  State& st = GetState();
  auto it = st.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == st.windows.end() ? nullptr : it->second;
}

std::shared_ptr<Queue> FindQueueLocked(DWORD thread) {
  State& st = GetState();
  auto it = st.queues.find(thread);
  return it == st.queues.end() ? nullptr : it->second;
}

// Both are signalled because a thread with a waiter still blocks on cv while it waits inside
// SendMessageA. Wake is called with the state mutex held, so it must not call anything here that
// locks it.
void WakeLocked(Queue& queue) {
  queue.cv.notify_all();
  if (queue.waiter) queue.waiter->Wake();
}

// Takes the state mutex on a thread's first call, so callers fetch the queue before they lock.
// Until then other threads cannot post to this thread.
std::shared_ptr<Queue> OwnQueue() {
  if (!holder.queue) {
    auto q = std::make_shared<Queue>();
    q->thread = CurrentThreadId();
    State& st = GetState();
    std::lock_guard lock(st.mutex);
    st.queues[q->thread] = q;
    holder.queue = q;
  }
  return holder.queue;
}

// Tasks share the list of sent messages, so they run ahead of posted ones, and also while the
// thread waits in SendMessageA. Returns false if the thread has no queue.
bool PostTask(DWORD thread, std::function<void()> task) {
  State& st = GetState();
  std::lock_guard lock(st.mutex);
  auto q = FindQueueLocked(thread);
  if (!q) return false;
  auto item = std::make_shared<SentItem>();
  item->task = std::move(task);
  q->sent.push_back(std::move(item));
  WakeLocked(*q);
  return true;
}

// Runs the procedure on the window's own thread; for a destroyed window or one of another thread
// it returns 0. The procedure is copied under the lock, so it can destroy its own window while
// running.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowProc proc;
  {
    State& st = GetState();
    std::lock_guard lock(st.mutex);
    auto w = FindWindowLocked(hwnd);
    if (!w || w->thread != CurrentThreadId()) return 0;
    proc = w->proc;
  }
  if (!proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  try {
    return proc(hwnd, msg, wParam, lParam);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nuvrel: exception escaped the procedure of window 0x%lx (message 0x%x): %s\n",
                 static_cast<unsigned long>(HandleToDword(hwnd)), msg, e.what());
  } catch (...) {
    std::fprintf(stderr, "nuvrel: exception escaped the procedure of window 0x%lx (message 0x%x)\n",
                 static_cast<unsigned long>(HandleToDword(hwnd)), msg);
  }
  return 0;
}

// Makes waiting loops look at their timers again, for instance after the clock was moved.
void WakeAllQueues() {
  State& st = GetState();
  std::lock_guard lock(st.mutex);
  for (auto& [thread, q] : st.queues) WakeLocked(*q);
}

}  // namespace detail

DWORD CurrentThreadId() {
  return static_cast<DWORD>(::gettid());
}

// Applies to the calling thread's queue; null goes back to waiting on cv. The waiter is not owned
// and must outlive its time in the queue; the returned one lets a nested loop restore it.
QueueWaiter* SetQueueWaiter(QueueWaiter* waiter) {
  auto q = detail::OwnQueue();
  std::lock_guard lock(detail::GetState().mutex);
  QueueWaiter* previous = q->waiter;
  q->waiter = waiter;
  return previous;
}

bool HasPendingMessages() {
  auto q = detail::OwnQueue();
  std::lock_guard lock(detail::GetState().mutex);
  return detail::PendingLocked(*q);
}

// Covers all timers of the thread and, unlike WaitLocked, does not ask whether the clock passes by
// itself.
std::optional<std::chrono::milliseconds> TimeUntilNextTimer() {
  auto q = detail::OwnQueue();
  std::lock_guard lock(detail::GetState().mutex);
  return detail::UntilNextTimerLocked(*q, nullptr, 0, 0);
}

}  // namespace nuvrel::user

using nuvrel::user::CurrentThreadId;
using namespace nuvrel::user::detail;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Each call locks for itself, and TRUE is returned even if a window has gone by the time its
    // turn comes.
    for (HWND w : nuvrel::user::TopLevelWindows()) PostMessageA(w, msg, wParam, lParam);
    return TRUE;
  }
  if (hwnd == nullptr) {
    // Creates the queue if the thread has none yet; otherwise PostThreadMessageA would fail with
    // ERROR_INVALID_THREAD_ID.
    OwnQueue();
    return PostThreadMessageA(CurrentThreadId(), msg, wParam, lParam);
  }
  State& st = GetState();
  std::lock_guard lock(st.mutex);
  auto w = FindWindowLocked(hwnd);
  auto q = w ? FindQueueLocked(w->thread) : nullptr;
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostLocked(*q, hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& st = GetState();
  std::lock_guard lock(st.mutex);
  auto q = FindQueueLocked(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostLocked(*q, nullptr, msg, wParam, lParam);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND w : nuvrel::user::TopLevelWindows()) SendMessageA(w, msg, wParam, lParam);
    return TRUE;
  }
  State& st = GetState();
  DWORD self = CurrentThreadId();
  std::shared_ptr<Queue> target;
  {
    std::lock_guard lock(st.mutex);
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != self) target = FindQueueLocked(w->thread);
    if (w->thread != self && !target) return 0;
  }
  // A window of the calling thread is called directly, ahead of anything waiting in the queue.
  if (!target) return CallWindowProcedure(hwnd, msg, wParam, lParam);

  auto own = OwnQueue();
  auto item = std::make_shared<SentItem>();
  item->hwnd = hwnd;
  item->msg = msg;
  item->wParam = wParam;
  item->lParam = lParam;
  item->sender = own;
  std::unique_lock lock(st.mutex);
  if (!target->alive) return 0;
  target->sent.push_back(item);
  WakeLocked(*target);
  // While waiting, handle what other threads send to us, so that two threads
  // sending to each other do not wait for ever.
  while (!item->done) {
    // If A and B send to each other, B's item wakes A here, A handles it and marks it done, and B
    // can go on to answer A. The lock was released meanwhile, so done is tested again before
    // waiting.
    if (!own->sent.empty()) {
      HandleAllSentLocked(lock, *own);
      continue;
    }
    own->cv.wait(lock);
  }
  return item->result;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto q = OwnQueue();
  std::unique_lock lock(GetState().mutex);
  for (;;) {
    // Tested on every round, since the window can be destroyed while the lock is released. The -1
    // is not zero, so a loop that only tests for zero keeps running.
    if (hwnd != nullptr && hwnd != kThreadMessagesOnly && !FindWindowLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    switch (RetrieveLocked(lock, *q, msg, hwnd, msgFilterMin, msgFilterMax, PM_REMOVE)) {
      case Got::quit:
        return 0;
      case Got::message:
        return msg->message == WM_QUIT ? 0 : TRUE;  // a posted WM_QUIT ends the loop too
      case Got::none:
        break;
    }
    WaitLocked(lock, *q, hwnd, msgFilterMin, msgFilterMax);
  }
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto q = OwnQueue();
  std::unique_lock lock(GetState().mutex);
  if (hwnd != nullptr && hwnd != kThreadMessagesOnly && !FindWindowLocked(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Does not wait, but runs sent messages and tasks even without PM_REMOVE. WM_QUIT counts as a
  // message here and gives TRUE.
  return RetrieveLocked(lock, *q, msg, hwnd, msgFilterMin, msgFilterMax, removeMsg) != Got::none;
}

BOOL WaitMessage() {
  auto q = OwnQueue();
  std::unique_lock lock(GetState().mutex);
  for (;;) {
    // Sent items are handled on the spot, so they do not end the wait by themselves; a posted
    // message, quit or a due timer does.
    HandleAllSentLocked(lock, *q);
    if (PendingLocked(*q)) return TRUE;
    WaitLocked(lock, *q, nullptr, 0, 0);
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure that SetTimer registered is called: a posted WM_TIMER
    // could carry any value.
    TIMERPROC proc = nullptr;
    {
      std::lock_guard lock(GetState().mutex);
      if (auto q = FindQueueLocked(CurrentThreadId()))
        for (const auto& t : q->timers)
          if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
            proc = t.proc;
    }
    // If the timer was killed or given another procedure since retrieval, nothing is found and the
    // message goes on to the window procedure, if it has a window.
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
  }
  if (msg->hwnd == nullptr) return 0;
  return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  auto q = OwnQueue();
  std::lock_guard lock(GetState().mutex);
  // Calling again before WM_QUIT is fetched still yields one WM_QUIT, with the latest code.
  q->quit = true;
  q->quitCode = exitCode;
  WakeLocked(*q);
}

// Setting an existing pair of window and id changes that timer and starts its period anew. Periods
// below 10 ms become 10, so 0 gives 10 and 16 stays 16.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc) {
  auto q = OwnQueue();
  std::lock_guard lock(GetState().mutex);
  if (hwnd != nullptr) {
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != q->thread) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
  }
  std::chrono::milliseconds period(elapse < 10 ? 10 : elapse);
  Timer* timer = nullptr;
  for (auto& t : q->timers)
    if (t.hwnd == hwnd && t.id == idEvent) timer = &t;
  if (!timer) {
    // A new timer without a window gets an id from the queue; the one passed in is ignored, and
    // the caller needs the returned id for KillTimer.
    if (hwnd == nullptr) idEvent = q->nextThreadTimerId++;
    q->timers.push_back(Timer{hwnd, idEvent, period, {}, nullptr});
    timer = &q->timers.back();
  }
  timer->period = period;
  timer->due = nuvrel::user::CurrentClock().Now() + period;
  timer->proc = timerFunc;
  WakeLocked(*q);  // a waiting loop of this thread recomputes its timeout
  // Zero would read as failure, so a window timer with id 0 returns 1. Its record and its messages
  // keep id 0, which is also what KillTimer must be given.
  return hwnd != nullptr && idEvent == 0 ? 1 : idEvent;
}

// SetTimer keeps one entry per window and id, so the first match is the only one. No message of
// the timer remains in the posted list, as timer messages are made at retrieval.
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent) {
  auto q = OwnQueue();
  std::lock_guard lock(GetState().mutex);
  for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
    if (it->hwnd == hwnd && it->id == idEvent) {
      q->timers.erase(it);
      return TRUE;
    }
  return FALSE;
}
