// The control handles of all processes, kept in the shared state. A handle
// belongs to the process that opened it; handles of processes that have ended
// are dropped, as Windows closes a process's handles when it ends.
#pragma once

#include <cstdint>
#include <optional>

#include "card/shared_state.h"

namespace nuvrel::card {

struct HandleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

// This process's id, as handles record it.
int OwnPid();
// Opens a handle for this process; nothing when the table is full.
std::optional<HandleId> OpenHandle(SharedCard& s, Direction dir, int card, int kind);
// This process's handle, or nullptr when it is closed, dropped or another's.
HandleSlot* FindHandle(SharedCard& s, HandleId id);
bool CloseHandle(SharedCard& s, HandleId id);
// Frees the slots of processes that are gone; the number freed.
int DropDeadHandles(SharedCard& s);
// Live handles open on one device (callers drop the dead ones first).
int HandlesOn(const SharedCard& s, Direction dir, int card, int kind);

}  // namespace nuvrel::card
