// Window handles: the stand-in for CreateWindowEx and the window functions.
//
// A window here is a handle, a window procedure, a style, a parent or owner,
// its position and its top-most state; what it looks like belongs to the class
// library and its presentation. A window belongs to the thread that created it:
// only that thread dispatches its messages and may destroy it.
//
// Handles come from one process-wide counter shared with menus and icons; their
// values fit 32 bits and are never 0 or HWND_BROADCAST, and a destroyed
// window's handle is not given out again.
#pragma once

#include <functional>
#include <vector>

#include "user/message_types.h"

namespace nuvrel::user {

// A window procedure. It must not throw: the class library catches its
// handlers' exceptions. (Our entry points catch what escapes anyway, report it
// on stderr and answer 0.)
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window for the calling thread. With WS_CHILD in `style` the window
// is a child of `parentOrOwner` (which must then be a window); otherwise it is
// a top-level window, owned by `parentOrOwner` when that is not null. No
// message is sent during creation. Null when the parent or owner is not a
// window (ERROR_INVALID_WINDOW_HANDLE).
HWND CreateWindowHandle(WindowProc proc, HWND parentOrOwner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW);

// Replaces the procedure (subclassing); returns the old one, empty for a bad handle.
WindowProc SetWindowProcedure(HWND hwnd, WindowProc proc);

// The top-level windows of this process, oldest first.
std::vector<HWND> TopLevelWindows();

// Style of a window (0 for a bad handle). Changing it takes effect on the
// system menu the next time that is built (GetSystemMenu with a reverted or
// not yet built menu).
DWORD GetWindowStyle(HWND hwnd);
bool SetWindowStyle(HWND hwnd, DWORD style);

// Gettid() of the calling thread, the identifier PostThreadMessageA takes.
DWORD CurrentThreadId();

}  // namespace nuvrel::user

// Destroys the window, the windows it owns and its children: owned windows
// first, then WM_DESTROY to the window and then to its children, then
// WM_NCDESTROY. Its timers end, its queued messages are dropped, its system
// menu is freed. Only the window's own thread may destroy it
// (FALSE, ERROR_WINDOW_OF_OTHER_THREAD); FALSE for a bad handle.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Default handling: WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends
// WM_CLOSE; WM_QUERYENDSESSION answers TRUE (the session may end); every other
// message answers 0. Minimising, maximising and restoring are the class
// library's, which knows its presentation.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Stores position, size (unless SWP_NOMOVE / SWP_NOSIZE) and the top-most state
// (hwndInsertAfter HWND_TOPMOST or HWND_NOTOPMOST; other values leave it), then
// sends WM_WINDOWPOSCHANGED with a WINDOWPOS of the new state so that the class
// library and its presentation can follow. Any thread may call it.
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags);
// The rectangle last stored by SetWindowPos (all 0 for a new window).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL IsWindowTopmost(HWND hwnd);

// Parent of a child window; null for top-level windows and bad handles.
HWND GetParent(HWND hwnd);
// GW_OWNER: the owner of a top-level window; null otherwise.
HWND GetWindow(HWND hwnd, UINT relation);

// Thread that created the window (0 for a bad handle); the process id goes to
// *processId when given.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Calls `proc` for each top-level window of this process, oldest first, until
// it answers FALSE. Windows created or destroyed meanwhile do not disturb it.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
