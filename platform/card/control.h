// The driver's answers on control handles: opening and closing them, and every
// private message of the card, on the state all processes share.
#pragma once

#include <cstdint>

#include "card/block_memory.h"
#include "card/handles.h"
#include "card/hardware.h"
#include "card/shared_state.h"

namespace nuvrel::card {

class CardControl {
 public:
  CardControl(SharedState& state, BlockMemory& memory, HardwareDescription hw);

  // MMSYSERR_NOERROR and the handle, or MMSYSERR_NOMEM when every slot is taken.
  DWORD Open(Direction dir, int card, int kind, HandleId* out);
  DWORD Close(HandleId id);
  // A message on an open handle; data the driver returns is written at the
  // 16:16 address in `param1`.
  DWORD Message(HandleId id, UINT msg, DWORD_PTR param1);

 private:
  DWORD Handle(SharedCard& s, HandleSlot& h, UINT msg, DWORD_PTR param1, std::string* note);
  DWORD WriteWord(DWORD_PTR vp, DWORD value);

  SharedState& state_;
  BlockMemory& memory_;
  HardwareDescription hw_;
};

}  // namespace nuvrel::card
