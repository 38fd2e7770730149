/*
 * Keeps the list of tray icons and translates Shell_NotifyIconA records into changes to it. One
 * process-wide state, guarded by a single mutex, holds the icons, the presenter and a test switch.
 * A change is made under the lock, then the presenter is told with the lock released, and
 * Shell_NotifyIconA finally traces the result. Clicks go the other way: the icon is looked up and
 * its callback message posted to its window.
 */
#include "shell/tray.h"

#include <mutex>

#include "user/messages.h"
#include "winbase/bytes.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::shell {
namespace {

struct State {
  std::mutex mutex;
  std::vector<TrayIcon> icons;
  TrayPresenter* presenter = nullptr;
  bool failNextAdd = false;
};

State& St() {
  static State state;
  return state;
}

// The caller must hold s.mutex and use the iterator before releasing it, as another add or erase
// may invalidate it.
std::vector<TrayIcon>::iterator FindLocked(State& s, HWND hwnd, UINT id) {
  for (auto it = s.icons.begin(); it != s.icons.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) return it;
  return s.icons.end();
}

void Trace(const char* event, const TrayIcon& icon, bool ok) {
  if (!trace::On(trace::Channel::shell)) return;
  char head[96];
  // Only the event name and two numbers go into the fixed buffer; the tip, whose length varies, is
  // appended as a string.
  std::snprintf(head, sizeof head, "%s hwnd=0x%X id=%u", event, HandleToDword(icon.hwnd), icon.id);
  trace::Line(trace::Channel::shell, std::string(head) + " tip=" + Quoted(icon.tip) + " result=" + (ok ? "1" : "0"));
}

}  // namespace

Tray& Tray::Instance() {
  static Tray tray;
  return tray;
}

std::vector<TrayIcon> Tray::Icons() const {
  State& s = St();
  std::lock_guard lock(s.mutex);
  return s.icons;
}

std::optional<TrayIcon> Tray::Find(HWND hwnd, UINT id) const {
  State& s = St();
  std::lock_guard lock(s.mutex);
  auto it = FindLocked(s, hwnd, id);
  if (it == s.icons.end()) return std::nullopt;
  return *it;
}

TrayPresenter* Tray::SetPresenter(TrayPresenter* presenter) {
  State& s = St();
  std::lock_guard lock(s.mutex);
  TrayPresenter* old = s.presenter;
  s.presenter = presenter;
  return old;
}

// An icon is identified by window and id together. An armed test failure is used up by whichever
// add comes next, even one that would have been refused as a duplicate.
bool Tray::Add(const TrayIcon& icon) {
  State& s = St();
  TrayPresenter* presenter;
  {
    std::lock_guard lock(s.mutex);
    bool fail = s.failNextAdd || FindLocked(s, icon.hwnd, icon.id) != s.icons.end();
    s.failNextAdd = false;
    if (fail) return false;
    s.icons.push_back(icon);
    presenter = s.presenter;
  }
  // Called outside the lock because the mutex is not recursive: a presenter that calls Icons() or
  // Find() from here would otherwise block itself.
  if (presenter) presenter->IconAdded(icon);
  return true;
}

// Flags without any of the three known bits change nothing, but the call still succeeds and the
// presenter is still notified.
bool Tray::Modify(HWND hwnd, UINT id, UINT flags, const TrayIcon& values) {
  State& s = St();
  TrayPresenter* presenter;
  TrayIcon changed;
  {
    std::lock_guard lock(s.mutex);
    auto it = FindLocked(s, hwnd, id);
    if (it == s.icons.end()) return false;
    if (flags & NIF_MESSAGE) it->callbackMessage = values.callbackMessage;
    if (flags & NIF_ICON) it->icon = values.icon;
    if (flags & NIF_TIP) it->tip = values.tip;
    // Copied while locked, since the iterator must not be used once other threads can alter the
    // list.
    changed = *it;
    presenter = s.presenter;
  }
  if (presenter) presenter->IconModified(changed);
  return true;
}

bool Tray::Remove(HWND hwnd, UINT id) {
  State& s = St();
  TrayPresenter* presenter;
  TrayIcon removed;
  {
    std::lock_guard lock(s.mutex);
    auto it = FindLocked(s, hwnd, id);
    if (it == s.icons.end()) return false;
    removed = *it;
    s.icons.erase(it);
    presenter = s.presenter;
  }
  if (presenter) presenter->IconRemoved(removed);
  return true;
}

// Empties the model without IconRemoved calls and leaves the presenter attached.
void Tray::Clear() {
  State& s = St();
  std::lock_guard lock(s.mutex);
  s.icons.clear();
  s.failNextAdd = false;
}

bool ClickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage) {
  std::optional<TrayIcon> icon = Tray::Instance().Find(hwnd, id);
  // Comparing the optional itself means that a callback message of 0 still counts as present.
  if (!icon || !icon->callbackMessage) return false;
  return PostMessageA(hwnd, *icon->callbackMessage, id, static_cast<LPARAM>(mouseMessage)) != FALSE;
}

namespace testing {
void FailNextTrayAdd(bool fail) {
  State& s = St();
  std::lock_guard lock(s.mutex);
  s.failNextAdd = fail;
}
}  // namespace testing

}  // namespace nuvrel::shell

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  using nuvrel::shell::Tray;
  using nuvrel::shell::TrayIcon;
  if (data == nullptr) return FALSE;
  // Only fields that uFlags names carry a value.
  TrayIcon icon;
  icon.hwnd = DwordToHandle<HWND>(data->hWnd);
  icon.id = data->uID;
  if (data->uFlags & NIF_MESSAGE) icon.callbackMessage = data->uCallbackMessage;
  if (data->uFlags & NIF_ICON) icon.icon = DwordToHandle<HICON>(data->hIcon);
  if (data->uFlags & NIF_TIP) icon.tip = nuvrel::LoadFixedString(data->szTip, sizeof data->szTip);
  bool ok = false;
  const char* event = "tray-unknown";
  switch (message) {
    case NIM_ADD:
      event = "tray-add";
      ok = Tray::Instance().Add(icon);
      break;
    case NIM_MODIFY:
      event = "tray-modify";
      ok = Tray::Instance().Modify(icon.hwnd, icon.id, data->uFlags, icon);
      // A change without NIF_TIP leaves icon.tip empty, so the trace takes the tip now stored.
      if (auto now = Tray::Instance().Find(icon.hwnd, icon.id)) icon.tip = now->tip;
      break;
    case NIM_DELETE:
      event = "tray-delete";
      // Must come before Remove, after which the stored tip is gone and the trace could not show
      // it.
      if (auto existing = Tray::Instance().Find(icon.hwnd, icon.id)) icon.tip = existing->tip;
      ok = Tray::Instance().Remove(icon.hwnd, icon.id);
      break;
    // An unknown message leaves the model alone but is still traced, as "tray-unknown" with
    // result=0.
    default:
      break;
  }
  nuvrel::shell::Trace(event, icon, ok);
  return ok ? TRUE : FALSE;
}
