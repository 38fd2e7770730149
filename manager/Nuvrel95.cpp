// Nuvrel95, the Zentam manager: resident with a tray icon, started with the
// session. Sets up the platform it runs on (the card's driver module, the
// end-of-session signals, the presentation) and runs the program.
#include <cstdio>
#include <future>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/iowindows/iowindows.h"
#include "manager/settings/settings.h"
#include "manager/shell/startup.h"
#include "user/session.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "winbase/command_line.h"
#include "winbase/windir_check.h"
#ifdef NUVREL_WITH_QT
#include "manager/shell/running_notice.h"
#include "qt/display.h"
#include "qt/session.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: Nuvrel95\n"
    "The Zentam manager: stays resident with an icon in the desktop's tray (where the desktop has\n"
    "none, a small tile in the lower right corner of the screen); a double-click on it opens the\n"
    "mixer control window. The desktop session starts it (zentam-setup writes the autostart entry).\n"
    "Runs on the emulated machine in $WINDIR (default ~/.local/share/nuvrel/windows) and needs a\n"
    "display (QT_QPA_PLATFORM=offscreen runs without one). Takes no other arguments.\n";

#ifdef NUVREL_WITH_QT
std::string IconPlace(const nuvrel::shell::TrayIcon& icon) {
  switch (nuvrel::qt::TrayIconPlace(icon.hwnd, icon.id)) {
    case nuvrel::qt::TrayPlace::notificationArea: return "in the desktop's tray";
    case nuvrel::qt::TrayPlace::tile:
      return "the small tile in the lower right corner of the screen (the desktop has no tray)";
    case nuvrel::qt::TrayPlace::offscreen: return "on no screen (QT_QPA_PLATFORM=offscreen; Ctrl+C ends it)";
    case nuvrel::qt::TrayPlace::none: break;
  }
  return "nowhere to be seen";
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Asking what the program is changes nothing: answered before anything is set up.
  if (auto answered = nuvrel::AnswerCommandLine({argv + 1, argv + argc}, {"Nuvrel95", kUsage}, std::cout, std::cerr))
    return *answered;
#ifdef NUVREL_WITH_QT
  if (std::string missing = nuvrel::qt::MissingDisplay(); !missing.empty()) {
    std::fprintf(stderr, "Nuvrel95: %s\n", missing.c_str());
    return 1;
  }
#endif
  if (!nuvrel::CheckWindowsDirectory("Nuvrel95")) return 1;
  nuvrel::card::RegisterDriverModule();
  nuvrel::user::InstallEndOfSession();
  // The embedded card's installation and the driver's answer to the state
  // query are had while the presentation starts; a failure there reaches the
  // program's error display through the answer. A machine whose driver was
  // removed answers as a failed query does (all zeros: the program ends).
  auto states = std::async(std::launch::async, [] {
    if (nuvrel::card::EnsureDefaultInstallation() == nuvrel::card::DriverSetup::notInstalled) {
      std::fprintf(stderr, "Nuvrel95: %s\n", nuvrel::card::NotInstalledText().c_str());
      return nuvrel::manager::StateBlock{};
    }
    return nuvrel::manager::GetDriverStates();
  });
#ifdef NUVREL_WITH_QT
  auto presentation = nuvrel::qt::StartPresentation(argc, argv);
  // A person who started it from a terminal learns where it went; the
  // session's autostart has no terminal.
  nuvrel::manager::RunningNotice notice(IconPlace, stdout);
  if (nuvrel::manager::StartedFromTerminal()) notice.Install();
#else
  (void)argc;
  (void)argv;
#endif
  nuvrel::manager::RegisterIoWindows();
  nuvrel::settings::RegisterSettingsWindow();
  int status = 0;
  try {
    status = nuvrel::manager::RunManager(std::move(states));
  } catch (...) {
    nuvrel::vcl::Application->HandleException(nullptr);
    status = 1;
  }
  // The framework destroys the windows that still exist; their destruction
  // closes their control handles.
  nuvrel::vcl::Application->Done();
  return status;
}
