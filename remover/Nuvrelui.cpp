// Nuvrelui: the Zentam remover. Everything it removes is a fixed name of the
// program; its command line only answers --help and --version.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "remover/program.h"
#include "user/session.h"
#include "vcl/application.h"
#include "winbase/command_line.h"
#include "winbase/windir_check.h"

#ifdef NUVREL_REMOVER_QT
#include "qt/display.h"
#include "qt/session.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: Nuvrelui\n"
    "The Zentam remover: asks first, then takes the driver installation off the emulated machine\n"
    "in $WINDIR (default ~/.local/share/nuvrel/windows): the card's registry entries, the driver's\n"
    "lines in system.ini and control.ini, the driver files, Nuvrelmix.ini, the setup information\n"
    "files that name the driver, and the manager's autostart entry. Needs a display\n"
    "(QT_QPA_PLATFORM=offscreen runs without one). Takes no other arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  // Asking what the program is changes nothing: answered before anything is set up.
  if (auto answered = nuvrel::AnswerCommandLine({argv + 1, argv + argc}, {"Nuvrelui", kUsage}, std::cout, std::cerr))
    return *answered;
#ifdef NUVREL_REMOVER_QT
  if (std::string missing = nuvrel::qt::MissingDisplay(); !missing.empty()) {
    std::fprintf(stderr, "Nuvrelui: %s\n", missing.c_str());
    return 1;
  }
#endif
  if (!nuvrel::CheckWindowsDirectory("Nuvrelui")) return 1;
#ifdef NUVREL_REMOVER_QT
  std::unique_ptr<nuvrel::qt::Session> presentation;
  try {
    presentation = nuvrel::qt::StartPresentation(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Nuvrelui: %s\n", error.what());
    return 1;
  }
#else
  (void)argc;
  (void)argv;
#endif
  // What escapes the run (form data that cannot be read, ...) is shown as
  // the platform shows any unexpected failure.
  try {
    nuvrel::user::InstallEndOfSession();
    return nuvrel::remover::RunRemover();
  } catch (const std::exception& error) {
    nuvrel::vcl::Application->ShowException(error);
    return 1;
  }
}
