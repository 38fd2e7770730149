// Nuvrelui: the Zentam remover. No command line; everything it removes is a
// fixed name of the program.
#include <exception>
#include <memory>

#include "remover/program.h"
#include "user/session.h"
#include "vcl/application.h"

#ifdef NUVREL_REMOVER_QT
#include "qt/session.h"
#endif

int main(int argc, char** argv) {
  try {
#ifdef NUVREL_REMOVER_QT
    auto presentation = nuvrel::qt::StartPresentation(argc, argv);
#else
    (void)argc;
    (void)argv;
#endif
    nuvrel::user::InstallEndOfSession();
    return nuvrel::remover::RunRemover();
  } catch (const std::exception& error) {
    nuvrel::vcl::Application->ShowException(error);
    return 1;
  }
}
