// Internal: the listener thread of a program (broadcast socket and signal
// pipe) and the end-of-session run it triggers. Never included by users of the
// library.
#pragma once

#include <vector>

#include "user/message_types.h"

namespace nuvrel::user::detail {

// Hands an encoded datagram to every listening program's socket; returns how
// many took it. Removes sockets nobody listens on any more.
int SendToAllPrograms(const std::vector<BYTE>& datagram);

// Async-signal-safe: passes the signal to the listener through its pipe.
void NotifySignal(int signo) noexcept;

// Thread the listener hands its work to; 0 when not listening.
DWORD ListenerTargetThread();

// Why the session ends.
struct EndOfSession {
  int signal = 0;  // SIGTERM / SIGINT / SIGHUP, or 0 for a request
  UINT flags = 0;  // ExitWindowsEx flags of a request
};

// Runs the end of the session on the calling (user-interface) thread.
void RunEndOfSession(const EndOfSession& cause);

// Hands the end of the session to `thread`, which runs it when it next looks
// at its queue; for a signal or a forced request EndOfSessionComing() is true
// from now on. FALSE when the thread has no queue.
bool PostEndOfSession(DWORD thread, const EndOfSession& cause);

}  // namespace nuvrel::user::detail
