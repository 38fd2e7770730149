// Whether Qt has somewhere to show windows, asked before it starts: without
// one Qt ends the program with a message about its platform plugins, which
// tells a person nothing. Reads the environment and knocks at the display's
// socket; includes no Qt.
#pragma once

#include <string>

namespace nuvrel::qt {

// "" when Qt can start here: QT_QPA_PLATFORM names a platform that needs no
// display (offscreen, minimal, vnc, ...), or an X11 or Wayland display
// answers (a display on another host is taken as answering). Otherwise the
// reason, one line without the program's name, e.g.
//   no display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set
//   (QT_QPA_PLATFORM=offscreen runs without one)
std::string MissingDisplay();

}  // namespace nuvrel::qt
