// Message queues: one per user-interface thread, created by the thread's first
// window, timer, waiter or Get/Peek call (as on Windows, a thread that never
// made one cannot receive thread messages).
//
// Retrieval order, as on Windows: messages sent from other threads are handled
// first (inside GetMessageA / PeekMessageA, and while the thread itself waits in
// a cross-thread SendMessageA); then posted messages in the order they were
// posted; then WM_QUIT once PostQuitMessage was called and nothing else is
// posted; then WM_TIMER, generated only when nothing else is waiting, one per
// due timer however often it came due meanwhile (coalesced). Messages for a
// window destroyed in the meantime are dropped.
#pragma once

#include <chrono>
#include <optional>

#include "user/message_types.h"

// Posts to the window's thread; any thread may post. FALSE for a bad handle
// (ERROR_INVALID_WINDOW_HANDLE). HWND_BROADCAST posts to every top-level window
// of this process; a null hwnd posts a thread message to the calling thread.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// FALSE when the thread has no queue (ERROR_INVALID_THREAD_ID).
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);

// On the window's own thread a direct call of its procedure; from another
// thread the message waits in the window's queue until its thread handles it
// (in GetMessageA / PeekMessageA), while the sender keeps handling messages
// sent to itself. 0 for a bad handle or a window destroyed before its turn.
// HWND_BROADCAST sends to every top-level window of this process and answers TRUE.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Waits for a message; 0 for WM_QUIT, -1 when `hwnd` is given and is not a
// window, otherwise non-zero. `hwnd` null: any message of the thread;
// (HWND)-1: thread messages only. min/max 0: every message number.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax);
// As GetMessageA without waiting: TRUE when a message was there. PM_NOREMOVE
// leaves it in the queue (a WM_TIMER stays due, WM_QUIT stays pending).
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);
// Waits until a message can be retrieved.
BOOL WaitMessage();
// Calls the window procedure (or the TIMERPROC of a WM_TIMER that carries one)
// on the window's own thread; answers its result, 0 otherwise.
LRESULT DispatchMessageA(const MSG* msg);
// Keyboard translation is the presentation's; nothing to do here.
BOOL TranslateMessage(const MSG* msg);
// Makes the calling thread's next retrieval (after its posted messages) WM_QUIT
// with wParam = exitCode.
void PostQuitMessage(int exitCode);

// Window timers, measured by nuvrel::user::CurrentClock(). SetTimer with a
// window replaces a timer of the same id; the window must belong to the calling
// thread (0 otherwise). Without a window a new id is chosen and returned, and
// WM_TIMER arrives as a thread message. `elapse` below 10 ms counts as 10 ms.
// (A window timer of id 0 works too; SetTimer then answers 1 for success.)
// The due time counts from SetTimer and, after each WM_TIMER, from the moment
// it was taken from the queue. With a TIMERPROC, DispatchMessageA calls it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerFunc);
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

namespace nuvrel::user {

// How a thread's queue waits when it is empty. The Qt presentation installs one
// for the program's user-interface thread so that there is only one loop: the
// queue calls Wait instead of blocking, and every post, send or clock move for
// this queue calls Wake from whatever thread it happens on.
class QueueWaiter {
 public:
  virtual ~QueueWaiter() = default;
  // Waits for a Wake or until `timeout` (none: no limit) has passed; may handle
  // events of its own meanwhile. A Wake that came before Wait makes Wait return
  // at once. Called without any lock of the queue held.
  virtual void Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Called with the queue's lock held, from any thread: must not call back into
  // the queue functions.
  virtual void Wake() = 0;
};

// Installs `waiter` (null: block on the queue's own condition variable again)
// for the calling thread's queue; returns the previous one. The waiter must
// stay alive until it is uninstalled.
QueueWaiter* SetQueueWaiter(QueueWaiter* waiter);

// Whether the calling thread has a message it could retrieve now (sent, posted,
// quit or a due timer), without handling anything.
bool HasPendingMessages();

// Time until the calling thread's next window timer is due, by the current
// clock (0 when one is due); none without timers.
std::optional<std::chrono::milliseconds> TimeUntilNextTimer();

}  // namespace nuvrel::user
