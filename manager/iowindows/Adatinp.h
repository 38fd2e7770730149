// TfrmAdatInp, "ADAT Inputs": the peak levels of the eight ADAT input
// channels of every card.
#pragma once

#include "manager/iowindows/adatwindow.h"

namespace nuvrel::manager {

class TfrmAdatInp : public TAdatWindow {
 public:
  TfrmAdatInp(vcl::TComponent* owner, ProgramContext& program);
};

}  // namespace nuvrel::manager
