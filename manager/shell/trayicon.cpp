/*
 * Fills the shell's notification record once, at fixed byte offsets, and passes that same record
 * to add and to delete the icon, because the shell identifies an icon by its window and id.
 */
#include "manager/shell/trayicon.h"

#include "manager/shell/appmessages.h"
#include "shell/tray.h"
#include "winbase/bytes.h"

namespace nuvrel::manager {

TrayRegistration::TrayRegistration(HWND receiver, HICON icon) {
  StoreLE32(record_ + 0, 88);                             // cbSize
  StoreLE32(record_ + 4, HandleToDword(receiver));        // hWnd
  StoreLE32(record_ + 8, 0);                              // uID
  StoreLE32(record_ + 12, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  StoreLE32(record_ + 16, WM_TRAYNOTIFY);                 // uCallbackMessage
  StoreLE32(record_ + 20, HandleToDword(icon));           // hIcon
  // The tip takes bytes 24 to 87, which completes the 88 given as cbSize.
  StoreFixedString(record_ + 24, 64, kTrayTip);           // szTip
}

bool TrayRegistration::Add() {
  return Shell_NotifyIconA(NIM_ADD, reinterpret_cast<NOTIFYICONDATAA*>(record_)) != FALSE;
}

void TrayRegistration::Remove() { Shell_NotifyIconA(NIM_DELETE, reinterpret_cast<NOTIFYICONDATAA*>(record_)); }

}  // namespace nuvrel::manager
