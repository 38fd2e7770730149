// What a window the launcher opened may ask of it. The windows speak to the
// launcher only through this interface, never to its controls: the mixer
// control window (TMixControlWnd) implements it.
#pragma once

#include "manager/shell/windowkinds.h"
#include "vcl/form.h"

namespace nuvrel::manager {

class WindowLauncher {
 public:
  virtual ~WindowLauncher() = default;
  // A window was activated or deactivated (its stay-on-top state is kept).
  virtual void WindowActivated(vcl::TObject* sender) = 0;
  // A window is closing: its box is cleared once the closing is over.
  virtual void WindowClosed(vcl::TForm* window) = 0;
  // Closes the window of `kind` if open and refuses to open it until unlocked.
  virtual void CloseAndLock(WindowKind kind) = 0;
  virtual void Unlock(WindowKind kind) = 0;
  // The open window of `kind`, nullptr for none.
  virtual vcl::TForm* WindowOf(WindowKind kind) const = 0;
  // Where the launcher stands: a window with no saved place opens beside it
  // when no window manager places it.
  virtual vcl::TRect LauncherPlace() const = 0;
};

}  // namespace nuvrel::manager
