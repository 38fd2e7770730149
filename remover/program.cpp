#include "remover/program.h"

#include <memory>
#include <string>

#include "files/files.h"
#include "remover/glob.h"
#include "remover/mainf.h"
#include "remover/removal.h"
#include "remover/remove_error.h"
#include "user/msgbox.h"
#include "user/session.h"
#include "vcl/application.h"

namespace nuvrel::remover {

int RunRemover() {
  using vcl::Application;
  Application->SetTitle(std::string(kApplicationTitle));
  Application->ResetTerminated();
  if (Application->MessageBox(std::string(kConfirmText), std::string(kConfirmCaption),
                              MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES)
    return 0;

  // A registry or system.ini that cannot be read stops the removal before
  // the first change, with the error of the step that reads it.
  try {
    Removal::CheckReadable();
  } catch (const ERemoveError& error) {
    Application->MessageBox(error.Message(), std::string(kErrorCaption), MB_OK | MB_ICONERROR);
    return 1;
  }

  std::string systemDirectory = ReadSystemDirectory();
  // A driver that is loaded cannot be deleted: then nothing else is touched.
  std::string driver = systemDirectory + "\\" + std::string(kWaveDriver);
  if (files::FileExists(driver) && !DeleteFileA(driver.c_str())) {
    Application->MessageBox(std::string(kDriverInUseText), std::string(kErrorCaption), MB_OK | MB_ICONERROR);
    return 1;
  }

  bool completed = false;
  bool restart = false;
  {
    auto* form = new TfrmMain(Application);
    std::unique_ptr<TfrmMain, void (*)(TfrmMain*)> owned(form, [](TfrmMain* f) { f->Free(); });
    form->SetSystemDirectory(systemDirectory);
    form->Show();
    while (form->Visible() && !Application->Terminated()) Application->HandleMessage();
    completed = form->Completed();
    restart = form->RestartRequested();
  }

  // The emulated session ends; the Linux host is never restarted.
  if (restart) ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0);
  return completed ? 0 : 1;
}

}  // namespace nuvrel::remover
