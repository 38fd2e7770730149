/*
 * Queries the driver, reports its states and runs the program until exit is requested. RunManager
 * waits for the query's answer before it creates a window; the tray icon needs the launcher's
 * handle, so it is registered after the forms. The loop looks at exitRequested between messages,
 * and the icon is taken out of the tray before it is destroyed.
 */
#include "manager/shell/startup.h"

#include <cstring>

#include "manager/components/audioctl32.h"
#include "manager/driver/transport.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/context.h"
#include "manager/shell/drverrors.h"
#include "manager/shell/states.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/trayicon.h"
#include "user/icons.h"
#include "vcl/application.h"

namespace nuvrel::manager {

StateBlock GetDriverStates() {
  unsigned char stateBytes[StateBlock::kSize] = {};
  CallDriverConfig(kGetStates, stateBytes, sizeof stateBytes);
  return StateBlock::Decode(stateBytes);
}

int RunManager(std::future<StateBlock> query) {
  using vcl::Application;
  components::RegisterComponentClasses();
  Application->Initialize();
  Application->SetTitle("Zentam Manager");

  StateBlock states = query.get();
  ReportDriverStates(states, [](int context, int id) { ShowDriverError(context, id); });
  // All zeros from a failed query report nothing and are not 1, so the program then ends without a
  // box.
  if (states.Overall() != 1) return 0;

  ProgramContext program;
  // The windows go while the context they share still exists.
  struct WindowsGo {
    ~WindowsGo() { vcl::Application->Done(); }
  } windowsGo;
  Application->CreateForm(program.mainWindow, program);
  Application->CreateForm(program.mixControl, program);
  Application->CreateForm(program.aboutBox);

  program.trayIcon = LoadIconA(nullptr, "MIXERICON");
  TrayRegistration tray(program.mixControl->Handle(), program.trayIcon);
  // If the icon cannot be added, the loop is skipped and the program ends.
  if (tray.Add()) {
    while (!program.exitRequested) Application->HandleMessage();
    tray.Remove();
  }
  if (program.trayIcon != nullptr) DestroyIcon(program.trayIcon);
  program.trayIcon = nullptr;
  return 0;
}

}  // namespace nuvrel::manager
