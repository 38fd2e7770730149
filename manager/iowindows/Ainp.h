// TfrmAnalogInp, "Analog Input": per card the peak levels of the stereo
// analog input, and on which output and when the card monitors it.
#pragma once

#include "manager/iowindows/inputwindow.h"

namespace nuvrel::manager {

class TfrmAnalogInp : public TInputWindow {
 public:
  TfrmAnalogInp(vcl::TComponent* owner, ProgramContext& program);

  // The monitoring target (btnAnaMon, btnDigMon) and activity (btnNever,
  // btnOnRec, btnOnPunch) of the clicked button's card.
  void btnPunchRouteClick(vcl::TObject* Sender);
  void btnWhenToMonClick(vcl::TObject* Sender);
};

}  // namespace nuvrel::manager
