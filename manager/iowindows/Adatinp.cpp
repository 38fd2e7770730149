/*
 * Hands kAdatInputFrame to TAdatWindow first, then loads the form that frame names.
 */
#include "manager/iowindows/Adatinp.h"

namespace nuvrel::manager {

TfrmAdatInp::TfrmAdatInp(vcl::TComponent* owner, ProgramContext& program)
    : TAdatWindow(owner, program, kAdatInputFrame) {
  LoadForm(kAdatInputFrame.formClass);
}

}  // namespace nuvrel::manager
