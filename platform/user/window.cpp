/*
 * Keeps the process's windows in one shared table, keyed by handle value and guarded by the state
 * mutex. A function looks its window up under that mutex and reads or changes the entry there.
 * Messages and enumeration callbacks run after the mutex is released, because a procedure may call
 * back into these functions. Code that walks several windows therefore works on a copied list of
 * handles and copes with windows that vanish meanwhile.
 */
#include "user/window.h"

#include <unistd.h>

#include <algorithm>

#include "user/menus.h"
#include "user/queue.h"
#include "user/state.h"

namespace nuvrel::user {

using detail::FindWindowLocked;
using detail::GetState;

// The calling thread becomes the owner through its queue. The handle is drawn and the window
// entered in the table after the checks, so a refused call leaves nothing behind.
HWND CreateWindowHandle(WindowProc proc, HWND parentOrOwner, DWORD style) {
  auto queue = detail::OwnQueue();
  auto w = std::make_shared<detail::Window>();
  w->proc = std::move(proc);
  w->style = style;
  w->thread = queue->thread;
  std::lock_guard lock(GetState().mutex);
  // Null passes this check; it is valid for a top-level window and refused below for a child.
  if (parentOrOwner != nullptr && !FindWindowLocked(parentOrOwner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) != 0) {
    if (parentOrOwner == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    w->parent = parentOrOwner;
  } else {
    w->owner = parentOrOwner;
  }
  w->hwnd = reinterpret_cast<HWND>(detail::NewHandleValue());
  GetState().windows.emplace(reinterpret_cast<std::uintptr_t>(w->hwnd), w);
  return w->hwnd;
}

WindowProc SetWindowProcedure(HWND hwnd, WindowProc proc) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return {};
  }
  // After the swap the parameter holds the old procedure, which is what gets returned.
  std::swap(w->proc, proc);
  return proc;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> list;
  std::lock_guard lock(GetState().mutex);
  for (const auto& [value, w] : GetState().windows)
    if (w->TopLevel() && !w->destroying) list.push_back(w->hwnd);
  return list;
}

DWORD GetWindowStyle(HWND hwnd) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  // A 0 can also be the real style of an existing window, so it does not prove a bad handle.
  return w ? w->style : 0;
}

// WS_CHILD decided at creation whether the parent or the owner was filled in, so the stored bit
// wins over the one passed. A top-level window given WS_CHILD | WS_CAPTION ends up with
// WS_CAPTION.
bool SetWindowStyle(HWND hwnd, DWORD style) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  if (!w) return false;
  // A window stays a child or a top-level window for its life.
  w->style = (style & ~WS_CHILD) | (w->style & WS_CHILD);
  return true;
}

}  // namespace nuvrel::user

using namespace nuvrel::user::detail;

namespace {

// The windows whose `relation` field names `hwnd`, oldest first.
std::vector<HWND> Related(HWND hwnd, HWND Window::*relation) {
  std::vector<HWND> list;
  std::lock_guard lock(GetState().mutex);
  for (const auto& [value, w] : GetState().windows)
    if ((*w).*relation == hwnd && !w->destroying) list.push_back(w->hwnd);
  return list;
}

// Calls itself for owned windows and children, while the entry stays in the table so that handlers
// can still use the handle.
void Destroy(HWND hwnd) {
  {
    std::lock_guard lock(GetState().mutex);
    auto w = FindWindowLocked(hwnd);
    if (!w || w->destroying) return;
    // Set before any message goes out: it stops a second destruction from a handler and hides the
    // window from Related and TopLevelWindows.
    w->destroying = true;
  }
  for (HWND owned : Related(hwnd, &Window::owner)) Destroy(owned);
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // Children are looked up after WM_DESTROY has been handled, so those the handler destroyed
  // itself are not in the list.
  for (HWND child : Related(hwnd, &Window::parent)) Destroy(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);

  HMENU systemMenu = nullptr;
  {
    State& st = GetState();
    std::lock_guard lock(st.mutex);
    // Looked up again because the mutex was free while the handlers ran.
    auto it = st.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == st.windows.end()) return;
    // This reference keeps the window alive past the erase, as its menu and thread are still
    // needed.
    auto w = it->second;
    st.windows.erase(it);
    systemMenu = w->systemMenu;
    if (auto q = FindQueueLocked(w->thread)) {
      // Timers and posted messages go under the same lock as the table entry, so nobody sees the
      // window gone but its timers left.
      std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
      std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    }
  }
  if (systemMenu) DestroyMenu(systemMenu);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  {
    std::lock_guard lock(GetState().mutex);
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->thread != nuvrel::user::CurrentThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return FALSE;
    }
    if (w->destroying) return TRUE;  // called again from its own WM_DESTROY
  }
  Destroy(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard lock(GetState().mutex);
  return FindWindowLocked(hwnd) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are not part of its code, so 0xF062 still counts as
      // SC_CLOSE (0xF060). Sending WM_CLOSE instead of destroying directly lets the window's own
      // procedure decide.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{};
  {
    std::lock_guard lock(GetState().mutex);
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!(flags & SWP_NOMOVE)) {
      // The far edges shift first, while the old left and top are still there. Moving left from 10
      // to 50 takes right from 310 to 350 and keeps the width at 300.
      w->rect.right += x - w->rect.left;
      w->rect.bottom += y - w->rect.top;
      w->rect.left = x;
      w->rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Measured from the position after the move, so one call can do both.
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
    }
    if (!(flags & SWP_NOZORDER)) {
      if (hwndInsertAfter == HWND_TOPMOST) w->topmost = true;
      if (hwndInsertAfter == HWND_NOTOPMOST) w->topmost = false;
    }
    // Filled under the lock so that it matches the stored state; position and size are the
    // results, while the flags and insert-after value are passed on as given.
    pos = WINDOWPOS{
        hwnd, hwndInsertAfter, w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top,
        flags};
  }
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  if (!w || !rect) {
    // A bad handle is reported ahead of a null rectangle when both apply.
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  return TRUE;
}

BOOL IsWindowTopmost(HWND hwnd) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  return w && w->topmost ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  return w ? w->parent : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  return w && relation == GW_OWNER ? w->owner : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  std::lock_guard lock(GetState().mutex);
  auto w = FindWindowLocked(hwnd);
  if (!w) return 0;
  // The table holds this process's windows, so its own id is the answer; for a bad handle
  // *processId is left untouched.
  if (processId) *processId = static_cast<DWORD>(::getpid());
  return w->thread;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // Goes through a copy of the list, and IsWindow skips entries that an earlier callback destroyed
  // without ending the enumeration.
  for (HWND hwnd : nuvrel::user::TopLevelWindows())
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) break;
  return TRUE;
}
