// Nuvrel95, the Zentam manager: resident with a tray icon, started with the
// session. Sets up the platform it runs on (the card's driver module, the
// end-of-session signals, the presentation) and runs the program.
#include <cstdio>
#include <future>
#include <utility>

#include "card/installation.h"
#include "card/module.h"
#include "manager/iowindows/iowindows.h"
#include "manager/settings/settings.h"
#include "manager/shell/startup.h"
#include "user/session.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "winbase/windir_check.h"
#ifdef NUVREL_WITH_QT
#include "qt/session.h"
#endif

int main(int argc, char** argv) {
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
