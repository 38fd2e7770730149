// TfrmAdatOut, "ADAT Outputs": the peak levels of the eight ADAT output
// channels of every card.
#pragma once

#include "manager/iowindows/adatwindow.h"

namespace nuvrel::manager {

class TfrmAdatOut : public TAdatWindow {
 public:
  TfrmAdatOut(vcl::TComponent* owner, ProgramContext& program);
};

}  // namespace nuvrel::manager
