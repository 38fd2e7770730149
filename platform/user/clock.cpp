/*
 * Keeps the process-wide current clock and tells waiting code when it is replaced or moved.
 * SetClock and ManualClock::Advance make their change first, then wake the queues, then run the
 * observers, so whoever wakes reads the new time. Manual clocks nest, and must be destroyed in
 * reverse order of construction.
 */
#include "user/clock.h"

#include <map>
#include <mutex>

#include "user/state.h"

namespace nuvrel::user {
namespace {

class SteadyClock : public Clock {
 public:
  std::chrono::milliseconds Now() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

struct Observers {
  std::mutex mutex;
  std::size_t next = 1;
  std::map<std::size_t, std::function<void()>> list;
};

Observers& GetObservers() {
  static Observers* o = new Observers;
  return *o;
}

SteadyClock steady;
std::atomic<Clock*> current{&steady};

void RunObservers() {
  // The list is copied under the lock and called without it, so an observer may add or remove
  // observers without deadlocking.
  std::vector<std::function<void()>> copy;
  {
    std::lock_guard lock(GetObservers().mutex);
    for (auto& [id, f] : GetObservers().list) copy.push_back(f);
  }
  for (auto& f : copy) f();
}

}  // namespace

Clock& CurrentClock() {
  return *current.load();
}

void SetClock(Clock* clock) {
  current.store(clock ? clock : &steady);
  detail::WakeAllQueues();
  RunObservers();
}

std::size_t AddClockObserver(std::function<void()> observer) {
  std::lock_guard lock(GetObservers().mutex);
  std::size_t id = GetObservers().next++;
  GetObservers().list.emplace(id, std::move(observer));
  return id;
}

void RemoveClockObserver(std::size_t id) {
  std::lock_guard lock(GetObservers().mutex);
  GetObservers().list.erase(id);
}

namespace testing {

// now_ is set before SetClock publishes this object, because woken queues may read it at once.
ManualClock::ManualClock(std::chrono::milliseconds start) : now_(start.count()), previous_(&CurrentClock()) {
  SetClock(this);
}

ManualClock::~ManualClock() {
  SetClock(previous_ == this ? nullptr : previous_);
}

void ManualClock::Advance(std::chrono::milliseconds by) {
  // A zero or negative step leaves the time alone, so Now never goes back, but queues and
  // observers are still notified.
  if (by.count() > 0) now_.fetch_add(by.count());
  detail::WakeAllQueues();
  RunObservers();
}

}  // namespace testing
}  // namespace nuvrel::user
