/*
 * Sets up the analog input window with two monitoring button groups, whose clicks WriteSetup
 * stores in different InputSetup fields.
 */
#include "manager/iowindows/Ainp.h"

namespace nuvrel::manager {

TfrmAnalogInp::TfrmAnalogInp(vcl::TComponent* owner, ProgramContext& program)
    : TInputWindow(owner, program, kAnalogInputFrame, {MonitorTargetGroup(), MonitorWhenGroup()}) {
  // Registered ahead of LoadForm, so both names are known when the form is loaded.
  Handler("btnPunchRouteClick", &TfrmAnalogInp::btnPunchRouteClick);
  Handler("btnWhenToMonClick", &TfrmAnalogInp::btnWhenToMonClick);
  LoadForm(kAnalogInputFrame.formClass);
}

void TfrmAnalogInp::btnPunchRouteClick(vcl::TObject* Sender) {
  WriteSetup(Sender, &InputSetup::MonitorTarget);
}

void TfrmAnalogInp::btnWhenToMonClick(vcl::TObject* Sender) {
  WriteSetup(Sender, &InputSetup::MonitorWhen);
}

}  // namespace nuvrel::manager
