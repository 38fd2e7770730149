#include "manager/iowindows/Adatout.h"

namespace nuvrel::manager {

TfrmAdatOut::TfrmAdatOut(vcl::TComponent* owner) : TAdatWindow(owner, kAdatOutputFrame) {
  LoadForm(kAdatOutputFrame.formClass);
}

}  // namespace nuvrel::manager
