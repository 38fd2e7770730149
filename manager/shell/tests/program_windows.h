// The three windows the program keeps for its whole life, made as the
// start-up makes them and freed when a test ends, for tests that drive the
// launcher and the windows it opens.
#pragma once

#include <initializer_list>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
#include "manager/shell/tbmainf.h"
#include "vcl/application.h"

namespace nuvrel::manager::testing {

class ProgramWindows {
 public:
  ProgramWindows() {
    components::RegisterComponentClasses();
    CardTable.Clear();
    ExitRequested = false;
    // A closed main form ends the application's loop; each test starts afresh.
    vcl::Application->ResetTerminated();
  }
  ~ProgramWindows() { Destroy(); }
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // The hidden main window, the launcher (which discovers the cards) and the about box.
  void Create() {
    vcl::Application->CreateForm(frmMain);
    vcl::Application->CreateForm(MixControlWnd);
    vcl::Application->CreateForm(AboutBox);
  }
  // The tray icon's double-click.
  void ShowLauncher() { MixControlWnd->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK); }
  void Destroy() {
    for (vcl::TForm* f : std::initializer_list<vcl::TForm*>{AboutBox, MixControlWnd, frmMain})
      if (f != nullptr) f->Free();
    AboutBox = nullptr;
    MixControlWnd = nullptr;
    frmMain = nullptr;
  }
};

}  // namespace nuvrel::manager::testing
