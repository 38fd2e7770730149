#include "user/session.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "user/broadcast.h"
#include "user/broadcast_wire.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/system_listener.h"
#include "user/window.h"
#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

void Trace(const std::string& line) {
  if (trace::On(trace::Channel::session)) trace::Line(trace::Channel::session, line);
}

std::string Hex(UINT v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

void OnSignal(int signo) {
  detail::NotifySignal(signo);
}

struct Installed {
  std::mutex mutex;
  bool on = false;
  AfterEndOfSession after = AfterEndOfSession::endProcess;
  struct sigaction oldTerm {};
  struct sigaction oldInt {};
  struct sigaction oldHup {};
  // The end of the process after WM_ENDSESSION: armed once, disarmed by
  // UninstallEndOfSession (tests).
  std::condition_variable disarmed;
  bool armed = false;
};

Installed& GetInstalled() {
  static Installed* i = new Installed;  // lives as long as the process: the watch may outlive main
  return *i;
}

std::atomic<bool> sessionEnded{false};
// Ends of the session handed to the user-interface thread and not yet run.
std::atomic<int> endsComing{0};

void OneEndCame() {
  int n = endsComing.load();
  while (n > 0 && !endsComing.compare_exchange_weak(n, n - 1)) {
  }
}

// As Windows ends a program once WM_ENDSESSION has returned, whatever it is
// still doing (a box, a removal in progress): the program has this long to
// end by itself.
void ArmEndOfProcess() {
  Installed& in = GetInstalled();
  {
    std::lock_guard lock(in.mutex);
    if (!in.on || in.after != AfterEndOfSession::endProcess || in.armed) return;
    in.armed = true;
  }
  std::thread([&in] {
    std::unique_lock lock(in.mutex);
    if (in.disarmed.wait_for(lock, kEndOfProcessBound, [&in] { return !in.armed; })) return;
    Trace("end-of-session process-ends after_ms=" + std::to_string(kEndOfProcessBound.count()));
    static const char message[] = "nuvrel: the session has ended; the program ends\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(0);
  }).detach();
}

}  // namespace

bool SessionEnded() {
  return sessionEnded.load();
}

bool EndOfSessionComing() {
  return endsComing.load() > 0 || sessionEnded.load();
}

void InstallEndOfSession(AfterEndOfSession after) {
  ListenForSystemBroadcasts();
  Installed& in = GetInstalled();
  std::lock_guard lock(in.mutex);
  in.after = after;
  if (in.on) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // After the first signal the default comes back: a second one ends a
  // program that no longer runs its loop.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &sa, &in.oldTerm);
  sigaction(SIGINT, &sa, &in.oldInt);
  // The terminal that started the program going away ends its session too.
  sigaction(SIGHUP, &sa, &in.oldHup);
  in.on = true;
}

void UninstallEndOfSession() {
  {
    Installed& in = GetInstalled();
    std::lock_guard lock(in.mutex);
    if (in.on) {
      sigaction(SIGTERM, &in.oldTerm, nullptr);
      sigaction(SIGINT, &in.oldInt, nullptr);
      sigaction(SIGHUP, &in.oldHup, nullptr);
      in.on = false;
    }
    in.armed = false;
    in.disarmed.notify_all();
    sessionEnded.store(false);
    endsComing.store(0);
  }
  StopListeningForSystemBroadcasts();
}

namespace detail {

bool PostEndOfSession(DWORD thread, const EndOfSession& cause) {
  // Only an end that no window can refuse is sure to come, and only a program
  // that installed the end of the session ends with it.
  bool sure = cause.signal != 0 || (cause.flags & EWX_FORCE) != 0;
  if (sure) {
    Installed& in = GetInstalled();
    std::lock_guard lock(in.mutex);
    sure = in.on;
  }
  if (!sure) return PostTask(thread, [cause] { RunEndOfSession(cause); });
  endsComing.fetch_add(1);
  bool posted = PostTask(thread, [cause] {
    struct Came {
      ~Came() { OneEndCame(); }
    } came;
    RunEndOfSession(cause);
  });
  if (!posted) OneEndCame();
  return posted;
}

void RunEndOfSession(const EndOfSession& cause) {
  bool forced = cause.signal != 0 || (cause.flags & EWX_FORCE) != 0;
  bool logoff = cause.signal == 0 && (cause.flags & (EWX_SHUTDOWN | EWX_REBOOT)) == 0;
  LPARAM lParam = logoff ? ENDSESSION_LOGOFF : 0;
  Trace(cause.signal ? "end-of-session signal=" + std::to_string(cause.signal)
                     : "end-of-session request flags=" + Hex(cause.flags));

  // As on Windows the question stops at the first window that refuses, unless
  // the end is forced, in which case every window is still asked (so that it
  // can prepare) and the answers do not count.
  bool agreed = true;
  for (HWND hwnd : TopLevelWindows()) {
    if (!IsWindow(hwnd)) continue;
    if (SendMessageA(hwnd, WM_QUERYENDSESSION, 0, lParam) == 0) {
      agreed = false;
      if (!forced) break;
    }
  }
  WPARAM ends = forced || agreed ? TRUE : FALSE;
  bool installed;
  {
    Installed& in = GetInstalled();
    std::lock_guard lock(in.mutex);
    installed = in.on;
  }
  // The session has ended once WM_ENDSESSION(TRUE) is on its way: what the
  // windows do with it (saving their state, closing) must not wait for a
  // person any more, so a box they raise there goes unseen, and the bound of
  // the process counts from here, so that not even a handler that hangs
  // outlasts it.
  if (ends && installed) {
    sessionEnded.store(true);
    ArmEndOfProcess();
  }
  for (HWND hwnd : TopLevelWindows())
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_ENDSESSION, ends, lParam);
  Trace(std::string("end-of-session ends=") + (ends ? "1" : "0"));
  // The messages may have come inside a modal loop (a message box at start):
  // it ends now.
  if (ends && installed) PostThreadMessageA(CurrentThreadId(), WM_NULL, 0, 0);
}

}  // namespace detail
}  // namespace nuvrel::user

using namespace nuvrel::user;

BOOL ExitWindowsEx(UINT flags, DWORD) {
  int reached = 0;
  bool ok = true;
  try {
    reached = detail::SendToAllPrograms(
        wire::Encode(wire::Datagram{wire::kEndSessionRequest, flags & wire::kKnownExitFlags, {}}));
  } catch (const std::exception&) {
    ok = false;  // no runtime directory: no other program can be reached either
  }
  // A program that does not listen still ends its own session.
  if (detail::ListenerTargetThread() == 0) {
    DWORD self = CurrentThreadId();
    detail::OwnQueue();
    ok = detail::PostEndOfSession(self, detail::EndOfSession{0, flags}) || ok;
  }
  if (nuvrel::trace::On(nuvrel::trace::Channel::session)) {
    char line[64];
    std::snprintf(line, sizeof line, "ExitWindowsEx flags=0x%x programs=%d", flags, reached);
    nuvrel::trace::Line(nuvrel::trace::Channel::session, line);
  }
  if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  return ok ? TRUE : FALSE;
}
