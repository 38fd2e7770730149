// The window's system menu. A client cannot add entries to the window
// manager's title-bar menu, so the form's own system menu (GetSystemMenu,
// with the entries the program appended) opens as a pop-up on a right click
// of the form's background and on Alt+Space; the entry chosen goes to the
// form as WM_SYSCOMMAND.
#pragma once

#include <QPoint>

namespace nuvrel::vcl {
class TForm;
}

namespace nuvrel::qt {

// Shows the system menu at `global`; returns the command chosen (0: none).
unsigned ShowSystemMenu(vcl::TForm* form, QPoint global);

}  // namespace nuvrel::qt
