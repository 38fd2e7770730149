// The notification area of the task bar: icons that programs add, change and
// remove with Shell_NotifyIconA, kept in a model that a presenter shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "winbase/wintypes.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// The registration record of the first shell version (88 bytes); window and
// icon handles travel as 32-bit values (HandleToDword / DwordToHandle).
struct NOTIFYICONDATAA {
  DWORD cbSize;
  DWORD hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  DWORD hIcon;
  CHAR szTip[64];
};
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 4 && offsetof(NOTIFYICONDATAA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATAA, uFlags) == 12 && offsetof(NOTIFYICONDATAA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATAA, hIcon) == 20 && offsetof(NOTIFYICONDATAA, szTip) == 24);
static_assert(sizeof(NOTIFYICONDATAA) == 88);

// NIM_ADD: a new icon for (hWnd, uID); NIM_MODIFY: the fields uFlags names;
// NIM_DELETE: removes it. FALSE for an unknown message, a missing record, an
// icon that exists already (add) or does not exist (modify, delete).
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

namespace nuvrel::shell {

struct TrayIcon {
  HWND hwnd = nullptr;
  UINT id = 0;
  std::optional<UINT> callbackMessage;  // none: clicks are not reported
  HICON icon = nullptr;
  std::string tip;
};

// Shows the tray (the Qt layer implements one). Called on the thread that
// changed the tray, after the change.
class TrayPresenter {
 public:
  virtual ~TrayPresenter() = default;
  virtual void IconAdded(const TrayIcon& icon) = 0;
  virtual void IconModified(const TrayIcon& icon) = 0;
  virtual void IconRemoved(const TrayIcon& icon) = 0;
};

// The icons of this process, in the order they were added.
class Tray {
 public:
  static Tray& Instance();

  std::vector<TrayIcon> Icons() const;
  std::optional<TrayIcon> Find(HWND hwnd, UINT id) const;
  // The presenter in use (null: none); returns the previous one.
  TrayPresenter* SetPresenter(TrayPresenter* presenter);

  bool Add(const TrayIcon& icon);
  bool Modify(HWND hwnd, UINT id, UINT flags, const TrayIcon& values);
  bool Remove(HWND hwnd, UINT id);
  void Clear();  // tests

 private:
  Tray() = default;
};

// A click on an icon, as the presenter (or a test) reports it: posts the
// icon's callback message to its window with wParam = uID and lParam = the
// mouse message (WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, ...). False when there is
// no such icon or it has no callback message.
bool ClickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage);

namespace testing {
// The next NIM_ADD fails (as when the shell is not running); false cancels.
void FailNextTrayAdd(bool fail = true);
}  // namespace testing

}  // namespace nuvrel::shell
