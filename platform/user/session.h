// The end of the session. On Windows a program learns that the session ends
// from WM_QUERYENDSESSION followed by WM_ENDSESSION at its top-level windows;
// here the same two messages arrive when the program gets SIGTERM, SIGINT or
// SIGHUP (its terminal closed), or when any program of this system calls
// ExitWindowsEx.
//
// Order at each top-level window of the program, on its user-interface thread:
// first WM_QUERYENDSESSION to every window, then WM_ENDSESSION to every window,
// wParam TRUE when the session ends. A signal ends the session whatever the
// windows answer (the signal already is the decision); a request without
// EWX_FORCE ends it only when every window answered TRUE, and otherwise sends
// WM_ENDSESSION with wParam FALSE. lParam is ENDSESSION_LOGOFF for EWX_LOGOFF,
// else 0. Each end of session is traced on +session.
#pragma once

#include <chrono>

#include "user/message_types.h"

constexpr UINT EWX_LOGOFF = 0;
constexpr UINT EWX_SHUTDOWN = 1;
constexpr UINT EWX_REBOOT = 2;
constexpr UINT EWX_FORCE = 4;

// Never restarts or shuts down the Linux host: ends the emulated session, that
// is every program of this system (this one included) receives the end-of-session
// messages through the broadcast mechanism. Traced on +session as
//   ExitWindowsEx flags=0x6 programs=2
// (the flags in hex, the number of listening programs reached). TRUE unless the
// request could not be handed to this program itself.
BOOL ExitWindowsEx(UINT flags, DWORD reserved);

namespace nuvrel::user {

// What happens to the program once WM_ENDSESSION(TRUE) has been delivered.
enum class AfterEndOfSession {
  // As Windows does: the program ends, by itself or at the latest
  // kEndOfProcessBound later.
  endProcess,
  // Tests running the end of the session inside the test program.
  keepRunning,
};
constexpr std::chrono::milliseconds kEndOfProcessBound{3000};

// Called by each program's start-up on its user-interface thread: SIGTERM,
// SIGINT and SIGHUP now end the session of this program as described above (a
// second signal of the same kind ends the process at once, for a program that
// no longer runs its loop), and the program listens for system broadcasts
// (user/broadcast.h), so ExitWindowsEx of any program reaches it. Throws
// std::runtime_error when the listener cannot be started.
//
// Once the session has ended (WM_ENDSESSION with TRUE, which also arrives
// inside a modal loop: a message box, a menu, a modal form), SessionEnded()
// is true, already while the windows handle WM_ENDSESSION: modal loops end as
// if cancelled, message boxes are answered with their default without being
// shown (and printed on stderr), and with `endProcess` the process ends kEndOfProcessBound after
// WM_ENDSESSION was sent unless it has ended by then.
//
// EndOfSessionComing() is true from the moment a signal or a forced request
// (EWX_FORCE) to end the session reaches the program until its end of the
// session has run, and for good once the session has ended: a wait that must
// not handle messages looks at it to give up in time, and a message box asked
// for meanwhile is answered as after the end (the end is sure to come).
void InstallEndOfSession(AfterEndOfSession after = AfterEndOfSession::endProcess);
// Restores the signals' previous handlers, stops listening and forgets that
// the session ended (tests).
void UninstallEndOfSession();

// Whether this program's session has ended (see InstallEndOfSession).
bool SessionEnded();
// Whether its end is on its way or has come (see InstallEndOfSession). Safe
// to call from any thread.
bool EndOfSessionComing();

}  // namespace nuvrel::user
