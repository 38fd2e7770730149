// The clock that window timers (and anything else that schedules by time on the
// user-interface thread) measure by. Tests replace it with a manual clock and
// move time on; moving it wakes every waiting message queue, which then
// produces the WM_TIMER messages that have become due.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

namespace nuvrel::user {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::chrono::milliseconds Now() const = 0;
  // True when time passes by itself, so a waiting queue may sleep until the
  // next due timer; a manual clock answers false and wakes queues when moved.
  virtual bool PassesByItself() const { return true; }
};

// The clock in use: the steady clock unless a test installed another.
Clock& CurrentClock();
// Installs `clock` (null: the steady clock again) and wakes every queue.
void SetClock(Clock* clock);

// Observers of a moved clock (multimedia timers, for one). The returned id
// removes the observer again. Observers run on the thread that moved the clock.
std::size_t AddClockObserver(std::function<void()> observer);
void RemoveClockObserver(std::size_t id);

namespace testing {

// A clock that stands still until Advance. Constructing it installs it;
// destroying it puts the previous clock back.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::chrono::milliseconds start = std::chrono::milliseconds(1000000));
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::chrono::milliseconds Now() const override { return std::chrono::milliseconds(now_.load()); }
  bool PassesByItself() const override { return false; }

  // Moves time on, then wakes every message queue and runs the clock observers.
  void Advance(std::chrono::milliseconds by);

 private:
  std::atomic<long long> now_;
  Clock* previous_;
};

}  // namespace testing
}  // namespace nuvrel::user
