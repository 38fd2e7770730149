// Window messages between the program's own windows and timers.
#pragma once

#include "manager/components/levelmeter.h"
#include "user/messages.h"

namespace nuvrel::manager {

// One fall step of the meters (WM_USER + 1; wParam = timer identifier) is the
// level meter's own message.
using components::MeterTick;
// A closing I/O window or the settings dialog tells the mixer control window;
// lParam = the closing window. On the hidden main window the same number is
// the tray menu handler (lParam = mouse message).
constexpr UINT WM_FORMCLOSED = WM_USER + 100;
constexpr UINT WM_TRAYMENU = WM_USER + 100;
// Read the peak levels from the driver.
constexpr UINT LevelPoll = WM_USER + 101;
// Tray icon notification; lParam = mouse message.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 102;
// One output window asks the other to read the routes again (after a route change).
constexpr UINT RoutingRefreshRequest = WM_USER + 103;

}  // namespace nuvrel::manager
