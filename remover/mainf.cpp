/*
 * Runs the removal inside a window and records how it went. Activation posts a message, whose
 * handler takes one Removal object through its steps in a fixed order, updating the label and bar
 * and pumping messages in between. A step that throws leaves completed_ false; RunRemover reads
 * completed_ and restart_ once its message loop has ended.
 */
#include "remover/mainf.h"

#include "remover/glob.h"
#include "remover/removal.h"
#include "remover/remove_error.h"
#include "user/messages.h"
#include "user/msgbox.h"
#include "vcl/application.h"

namespace nuvrel::remover {

TfrmMain::TfrmMain(vcl::TComponent* owner) : vcl::TForm(owner) {
  Field("pnProgress", pnProgress);
  Field("lbProgress", lbProgress);
  Field("ProgressBar", ProgressBar);
  Field("lbAction", lbAction);
  Handler("FormCreate", &TfrmMain::FormCreate);
  Handler("FormActivate", &TfrmMain::FormActivate);
  SetMessageHandler(WM_STARTREMOVAL, &TfrmMain::WMStartRemoval);
  LoadForm("TfrmMain");
}

void TfrmMain::FormCreate(vcl::TObject*) {
  SetCaption(std::string(kWindowCaption));
}

// The removal starts from the queue, so that the window is visible and
// painted before the first step runs.
void TfrmMain::FormActivate(vcl::TObject*) {
  PostMessageA(Handle(), WM_STARTREMOVAL, 0, 0);
}

void TfrmMain::WMStartRemoval(vcl::TMessage&) {
  // Activating the window again (also while the steps let messages through)
  // posts the message again; the removal still runs once.
  if (started_) return;
  started_ = true;
  // The outer try also covers the message box in the inner handler, so the window closes even if
  // showing the error throws.
  try {
    try {
      Remove();
    } catch (const ERemoveError& error) {
      ShowAction(kActionError);
      vcl::Application->MessageBox(error.Message(), std::string(kErrorCaption), MB_OK | MB_ICONERROR);
    }
  } catch (...) {
    // Anything else goes on to the platform's general error display.
    Close();
    throw;
  }
  Close();
}

void TfrmMain::Remove() {
  Removal removal(directory_);
  ShowAction(kActionRegistry);
  removal.RemoveRegistryEntries();
  removal.RemoveAutostartEntry();

  // Reached once the registry steps have returned; a failure in UpdateSystemIni leaves the bar at
  // 20.
  ShowProgress(kProgressSystemIni);
  ShowAction(kActionSystemIni);
  removal.UpdateSystemIni();

  ShowProgress(kProgressControlIni);
  ShowAction(kActionControlIni);
  removal.UpdateControlIni();

  ShowProgress(kProgressDriverFiles);
  ShowAction(kActionCommonFiles);
  removal.DeleteCommonDriverFiles();

  failed_files_ = 0;
  ShowAction(kActionPrivateFiles);
  // Must come after the common files and before the setup information files: it switches the
  // Removal's directory from system to Windows, and DeleteSetupInformationFiles appends "\inf\" to
  // that. The count, 0 to 3, is reported but does not stop the run.
  failed_files_ = removal.DeletePrivateDriverFiles();
  if (failed_files_ > 0)
    vcl::Application->MessageBox(RemoveErrorText(kErrorDriverFiles), std::string(kInfoCaption),
                                 MB_OK | MB_ICONINFORMATION);

  ShowProgress(kProgressDriverDatabase);
  ShowAction(kActionDriverDatabase);
  removal.DeleteSetupInformationFiles();

  ShowProgress(kProgressReady);
  ShowAction(kActionReady);
  // Set before the question, so answering No still makes RunRemover return 0.
  completed_ = true;
  if (vcl::Application->MessageBox(std::string(kRestartText), std::string(kInfoCaption),
                                   MB_YESNO | MB_ICONINFORMATION) == IDYES)
    restart_ = true;
}

void TfrmMain::ShowAction(std::string_view text) {
  lbAction->SetCaption(std::string(text));
  vcl::Application->ProcessMessages();
}

void TfrmMain::ShowProgress(int position) {
  ProgressBar->SetPosition(position);
  vcl::Application->ProcessMessages();
}

}  // namespace nuvrel::remover
