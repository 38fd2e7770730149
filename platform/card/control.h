// The driver's answers on control handles: opening and closing them, and every
// private message of the card, on the state all processes share.
#pragma once

#include <cstdint>

#include "card/block_memory.h"
#include "card/handles.h"
#include "card/hardware.h"
#include "card/pulse_recorder.h"
#include "card/shared_state.h"

namespace nuvrel::card {

class CardControl {
 public:
  CardControl(SharedState& state, BlockMemory& memory, HardwareDescription hw);

  // Every call fails with MMSYSERR_ERROR when the shared state's lock cannot
  // be had within its bound (another process holds it and is stopped).
  // MMSYSERR_NOERROR and the handle, or MMSYSERR_NOMEM when every slot is taken.
  DWORD Open(Direction dir, int card, int kind, HandleId* out);
  DWORD Close(HandleId id);
  // A message on an open handle; data the driver returns is written at the
  // 16:16 address in `param1`.
  DWORD Message(HandleId id, UINT msg, DWORD_PTR param1);

 private:
  // What a peak read needs once the lock is let go.
  struct PeakRead {
    bool wanted = false;
    bool measuring = false;
    MeterKey meter;  // the handle whose sound-server sources the read notes
    CardRuntime runtime{};
    int card = 0;
    Direction direction = Direction::in;
    int kind = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
  };

  DWORD Handle(SharedCard& s, HandleSlot& h, UINT msg, DWORD_PTR param1, std::string* note, PeakRead* peak);
  DWORD WriteWord(DWORD_PTR vp, DWORD value);

  SharedState& state_;
  BlockMemory& memory_;
  HardwareDescription hw_;
};

}  // namespace nuvrel::card
