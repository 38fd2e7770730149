#include "manager/iowindows/Adatinp.h"

namespace nuvrel::manager {

TfrmAdatInp::TfrmAdatInp(vcl::TComponent* owner) : TAdatWindow(owner, kAdatInputFrame) {
  LoadForm(kAdatInputFrame.formClass);
}

}  // namespace nuvrel::manager
