// TfrmMain: the remover's window. It shows the progress of the removal, which
// runs in the handler of the message the window posts to itself when it is
// activated, once per program run.
#pragma once

#include <string>

#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/panel.h"
#include "vcl/progressbar.h"

namespace nuvrel::remover {

class TfrmMain : public vcl::TForm {
 public:
  explicit TfrmMain(vcl::TComponent* owner);

  vcl::TPanel* pnProgress = nullptr;
  vcl::TLabel* lbProgress = nullptr;
  vcl::TProgressBar* ProgressBar = nullptr;
  vcl::TLabel* lbAction = nullptr;

  void FormCreate(vcl::TObject* Sender);
  void FormActivate(vcl::TObject* Sender);
  // WM_USER+1: the removal, then the window closes whatever happened.
  void WMStartRemoval(vcl::TMessage& Message);

  // The system directory read at program start; the removal starts from it.
  void SetSystemDirectory(std::string directory) { directory_ = std::move(directory); }
  // The user asked for the restart at the end of a complete removal.
  bool RestartRequested() const { return restart_; }
  // The removal ran through to "Ready.".
  bool Completed() const { return completed_; }
  // The count of private driver files (and the mixer settings file) that
  // could not be deleted.
  int FailedFiles() const { return failed_files_; }

 private:
  void Remove();
  // Show a step, and let the window repaint before the step runs.
  void ShowAction(std::string_view text);
  void ShowProgress(int position);

  std::string directory_;
  bool started_ = false;
  bool completed_ = false;
  bool restart_ = false;
  int failed_files_ = 0;
};

}  // namespace nuvrel::remover
