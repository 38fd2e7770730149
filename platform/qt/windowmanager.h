// Whether a window manager runs on the display the program shows on.
#pragma once

namespace nuvrel::qt {

// A compliant window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK naming a window that names itself); false on
// platforms other than X11 (offscreen tests).
bool WindowManagerRunning();

}  // namespace nuvrel::qt
