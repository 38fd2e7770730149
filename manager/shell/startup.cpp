#include "manager/shell/startup.h"

#include <cstring>

#include "manager/components/audioctl32.h"
#include "manager/driver/transport.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/drverrors.h"
#include "manager/shell/states.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/trayicon.h"
#include "user/icons.h"
#include "vcl/application.h"

namespace nuvrel::manager {

bool ExitRequested = false;
TfrmMain* frmMain = nullptr;
TMixControlWnd* MixControlWnd = nullptr;
TAboutBox* AboutBox = nullptr;
HICON TrayIcon = nullptr;

void RequestExit() {
  if (MixControlWnd != nullptr) MixControlWnd->Close();
  ExitRequested = true;
  // A request handled while the loop waits (a message sent from another
  // thread) must still let the loop look at the flag.
  PostMessageA(vcl::Application->Handle(), WM_NULL, 0, 0);
}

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
  if (states.Overall() != 1) return 0;

  Application->CreateForm(frmMain);
  Application->CreateForm(MixControlWnd);
  Application->CreateForm(AboutBox);

  TrayIcon = LoadIconA(nullptr, "MIXERICON");
  TrayRegistration tray(MixControlWnd->Handle(), TrayIcon);
  if (tray.Add()) {
    while (!ExitRequested) Application->HandleMessage();
    tray.Remove();
  }
  if (TrayIcon != nullptr) DestroyIcon(TrayIcon);
  TrayIcon = nullptr;
  return 0;
}

}  // namespace nuvrel::manager
