// The tray registration: the shell's 88-byte NOTIFYICONDATA, filled once and
// used for adding and removing the icon. Notifications go to the mixer
// control window as WM_TRAYNOTIFY.
#pragma once

#include "winbase/wintypes.h"

namespace nuvrel::manager {

constexpr const char* kTrayTip = "Einstellungen für Zentam";

class TrayRegistration {
 public:
  TrayRegistration(HWND receiver, HICON icon);
  bool Add();     // NIM_ADD
  void Remove();  // NIM_DELETE with the same record
  // The record as the shell receives it.
  const void* Record() const { return record_; }

 private:
  alignas(4) unsigned char record_[88] = {};
};

}  // namespace nuvrel::manager
