// TGroupBox: a framed container with a caption in its top edge.
#pragma once

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* owner);
  // Children are aligned below the caption line and inside the frame.
  TRect AlignRect() const override;
};

}  // namespace nuvrel::vcl
