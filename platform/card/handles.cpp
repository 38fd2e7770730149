#include "card/handles.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace nuvrel::card {
namespace {

// This process as handles name it. Looked up once, and again in a child after
// fork(): every message checks its handle, and asking the kernel each time was
// a good part of the cost of a meter's peak read.
struct Self {
  int pid = 0;
  std::uint64_t start = 0;
};

Self LookUpSelf() {
  const int pid = getpid();
  return {pid, ProcessStartTime(pid)};
}

std::atomic<bool> forked{false};

const Self& Own() {
  static Self self = [] {
    pthread_atfork(nullptr, nullptr, [] { forked = true; });
    return LookUpSelf();
  }();
  // A child of fork() runs one thread: nothing else reads `self` meanwhile.
  if (forked.exchange(false)) self = LookUpSelf();
  return self;
}

}  // namespace

int OwnPid() { return Own().pid; }

std::optional<HandleId> OpenHandle(SharedCard& s, Direction dir, int card, int kind) {
  for (std::uint32_t i = 0; i < kMaxHandles; ++i) {
    HandleSlot& h = s.handles[i];
    if (h.pid != 0) continue;
    h.generation = h.generation + 1 == 0 ? 1 : h.generation + 1;
    h.pid = Own().pid;
    h.pidStart = Own().start;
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
  const Self& self = Own();
  if (h.pid != self.pid || h.pidStart != self.start || h.generation != id.generation) return nullptr;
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
  const Self& self = Own();
  for (HandleSlot& h : s.handles) {
    if (h.pid == 0 || (h.pid == self.pid && h.pidStart == self.start)) continue;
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
