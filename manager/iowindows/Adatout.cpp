/*
 * Hands kAdatOutputFrame to TAdatWindow first, then loads the form that frame names.
 */
#include "manager/iowindows/Adatout.h"

namespace nuvrel::manager {

TfrmAdatOut::TfrmAdatOut(vcl::TComponent* owner, ProgramContext& program)
    : TAdatWindow(owner, program, kAdatOutputFrame) {
  LoadForm(kAdatOutputFrame.formClass);
}

}  // namespace nuvrel::manager
