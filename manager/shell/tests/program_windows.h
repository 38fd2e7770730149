// The program's context with the three windows the program keeps for its
// whole life, made as the start-up makes them and freed when a test ends, for
// tests that drive the launcher and the windows it opens. Each test has its
// own context: nothing is left over from the one before.
#pragma once

#include <initializer_list>

#include "manager/components/audioctl32.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/context.h"
#include "manager/shell/tbmainf.h"
#include "vcl/application.h"

namespace nuvrel::manager::testing {

class ProgramWindows : public ProgramContext {
 public:
  ProgramWindows() {
    components::RegisterComponentClasses();
    // A closed main form ends the application's loop; each test starts afresh.
    vcl::Application->ResetTerminated();
  }
  ~ProgramWindows() { Destroy(); }

  // The hidden main window, the launcher (which discovers the cards) and the about box.
  void Create() {
    vcl::Application->CreateForm(mainWindow, *this);
    vcl::Application->CreateForm(mixControl, *this);
    vcl::Application->CreateForm(aboutBox);
  }
  // The tray icon's double-click.
  void ShowLauncher() { mixControl->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK); }
  void Destroy() {
    for (vcl::TForm* f : std::initializer_list<vcl::TForm*>{aboutBox, mixControl, mainWindow})
      if (f != nullptr) f->Free();
    aboutBox = nullptr;
    mixControl = nullptr;
    mainWindow = nullptr;
  }
};

}  // namespace nuvrel::manager::testing
