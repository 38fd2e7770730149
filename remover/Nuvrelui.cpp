// Nuvrelui: the Zentam remover. No command line; everything it removes is a
// fixed name of the program.
#include <cstdio>
#include <exception>
#include <memory>

#include "remover/program.h"
#include "user/session.h"
#include "vcl/application.h"
#include "winbase/windir_check.h"

#ifdef NUVREL_REMOVER_QT
#include "qt/session.h"
#endif

int main(int argc, char** argv) {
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
