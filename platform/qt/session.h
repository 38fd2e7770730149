// Starting the Qt presentation, and what programs and tests read from it.
// This header includes no Qt: the programs' main functions use it.
//
//   int main(int argc, char** argv) {
//     auto presentation = nuvrel::qt::StartPresentation(argc, argv);
//     ...  // create the forms, run the program's own loop
//   }
#pragma once

#include <memory>
#include <string>

#include "winbase/wintypes.h"

namespace nuvrel::vcl {
class TControl;
class TForm;
}  // namespace nuvrel::vcl

namespace nuvrel::qt {

// The running presentation. Destroying it uninstalls the presenters and the
// queue waiter and ends Qt; forms that still exist go back to headless.
class Session {
 public:
  struct Impl;
  explicit Session(std::unique_ptr<Impl> impl);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

struct Options {
  // Show tray icons in the fallback window even where a tray exists.
  bool tray_fallback = false;
};

// Starts Qt on the calling thread, which becomes the user-interface thread:
// the classic "Windows" style, Liberation Sans for Arial and MS Sans Serif,
// the screen size for the class library, and installs the presentation of
// the forms, the message box, menu and tray presenters and the queue waiter.
// Call it before creating forms. Works without a display with
// QT_QPA_PLATFORM=offscreen. A second call while a session runs raises
// std::logic_error. `argc` must outlive the session (Qt keeps a reference).
std::unique_ptr<Session> StartPresentation(int& argc, char** argv, Options options = {});

// Whether a session runs.
bool PresentationRunning();

// Where the tray icon of (hwnd, id) shows: in the desktop's notification
// area, in the fallback tile (the desktop has no tray), nowhere a person sees
// (Qt's offscreen platform), or not at all (no such icon, no session).
enum class TrayPlace { none, notificationArea, tile, offscreen };
TrayPlace TrayIconPlace(HWND hwnd, UINT id);

// Renders the form's client area as it is on screen into a PNG file (folders
// are created). Raises std::runtime_error naming the file when the form has
// no window here or the file cannot be written; nothing is left behind then.
void SaveScreenshot(vcl::TForm* form, const std::string& path);

// Repaints of a control's widget since the last reset (debug counter for
// tests and benchmarks); 0 for a control without a view.
int PaintCount(const vcl::TControl* control);
// Resets the counters of the control and everything in it (nullptr: all forms).
void ResetPaintCounts(vcl::TControl* root = nullptr);
// Handles Qt's pending events (paints included) without waiting.
void ProcessPendingEvents();

}  // namespace nuvrel::qt
