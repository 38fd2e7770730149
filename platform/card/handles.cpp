#include "card/handles.h"

#include <unistd.h>

namespace nuvrel::card {
namespace {

std::uint64_t OwnStartTime() {
  static const std::uint64_t start = ProcessStartTime(getpid());
  static const int pid = getpid();
  // After a fork the child is another process with its own start time.
  return pid == getpid() ? start : ProcessStartTime(getpid());
}

}  // namespace

std::optional<HandleId> OpenHandle(SharedCard& s, Direction dir, int card, int kind) {
  for (std::uint32_t i = 0; i < kMaxHandles; ++i) {
    HandleSlot& h = s.handles[i];
    if (h.pid != 0) continue;
    h.generation = h.generation + 1 == 0 ? 1 : h.generation + 1;
    h.pid = getpid();
    h.pidStart = OwnStartTime();
    h.direction = static_cast<std::uint8_t>(dir);
    h.card = static_cast<std::uint8_t>(card);
    h.kind = static_cast<std::uint8_t>(kind);
    h.peakOn = 0;
    h.lastReadMs = NowMs(s);
    return HandleId{i, h.generation};
  }
  return std::nullopt;
}

HandleSlot* FindHandle(SharedCard& s, HandleId id) {
  if (id.index >= kMaxHandles) return nullptr;
  HandleSlot& h = s.handles[id.index];
  if (h.pid != getpid() || h.pidStart != OwnStartTime() || h.generation != id.generation) return nullptr;
  return &h;
}

bool CloseHandle(SharedCard& s, HandleId id) {
  HandleSlot* h = FindHandle(s, id);
  if (!h) return false;
  h->pid = 0;
  h->peakOn = 0;
  return true;
}

int DropDeadHandles(SharedCard& s) {
  int dropped = 0;
  const int self = getpid();
  const std::uint64_t selfStart = OwnStartTime();
  for (HandleSlot& h : s.handles) {
    if (h.pid == 0 || (h.pid == self && h.pidStart == selfStart)) continue;
    if (!ProcessAlive(h.pid, h.pidStart)) {
      h.pid = 0;
      h.peakOn = 0;
      ++dropped;
    }
  }
  return dropped;
}

int HandlesOn(const SharedCard& s, Direction dir, int card, int kind) {
  int n = 0;
  for (const HandleSlot& h : s.handles)
    if (h.pid != 0 && h.direction == static_cast<std::uint8_t>(dir) && h.card == card && h.kind == kind) ++n;
  return n;
}

}  // namespace nuvrel::card
