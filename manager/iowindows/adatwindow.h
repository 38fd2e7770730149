// The two ADAT windows: eight meters per card and nothing to set, numbered
// continuously over the cards (1-8 on the first card, 9-16 on the second).
// They differ only in their frame row and form data.
#pragma once

#include "manager/iowindows/iowindow.h"

namespace nuvrel::manager {

class TAdatWindow : public TIOWindow {
 protected:
  TAdatWindow(vcl::TComponent* owner, ProgramContext& program, const FrameKind& kind)
      : TIOWindow(owner, program, kind) {}

  // A meter copy takes the next meter tag; a channel number label (tag 1 to
  // 8 in the design) shows and carries its number over all cards.
  void CloneFixup(vcl::TControl*& copy, int card) override;

 private:
  int next_meter_tag_ = 8;
};

}  // namespace nuvrel::manager
