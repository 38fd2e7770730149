#include "manager/shell/context.h"

#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "user/queue.h"
#include "vcl/application.h"

namespace nuvrel::manager {

WindowLauncher* ProgramContext::Launcher() const {
  return mixControl;
}

vcl::TForm* ProgramContext::About() const {
  return aboutBox;
}

void ProgramContext::RequestExit() {
  if (mixControl != nullptr) mixControl->Close();
  exitRequested = true;
  // A request handled while the loop waits (a message sent from another
  // thread) must still let the loop look at the flag.
  PostMessageA(vcl::Application->Handle(), WM_NULL, 0, 0);
}

}  // namespace nuvrel::manager
