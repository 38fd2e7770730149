#include "vcl/groupbox.h"

namespace nuvrel::vcl {

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBoundsDirect(0, 0, 185, 105); }

TRect TGroupBox::AlignRect() const {
  TRect r = ClientRect();
  // Below the caption line, inside the frame.
  r.Top += TextHeight(*Font());
  int inset = Ctl3D() ? 2 : 1;
  return {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

}  // namespace nuvrel::vcl
