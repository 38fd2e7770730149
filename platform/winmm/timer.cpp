// The multimedia timer service: one timer thread per process, started with the
// first timer, firing callbacks in the order they come due.
#include "winmm/timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "winmm/wave.h"

namespace nuvrel::winmm {
namespace {

using Ms = std::chrono::milliseconds;

struct Timer {
  Ms due;
  Ms period;  // zero for a one-shot timer
  LPTIMECALLBACK callback;
  DWORD_PTR user;
  std::uint64_t order;  // creation order breaks ties between timers due together
};

class Scheduler {
 public:
  static Scheduler& Get() {
    static Scheduler scheduler;
    return scheduler;
  }

  UINT Add(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    do {
      ++nextId_;
    } while (nextId_ == 0 || timers_.count(nextId_) || nextId_ == runningId_);
    Ms delayMs(delay);
    const user::Clock& clock = user::CurrentClock();
    // Under a test's clock a timer is due exactly `delay` after its start.
    Ms due = clock.PassesByItself() ? FirstDue(clock.Now(), delay, resolution, periodic) : clock.Now() + delayMs;
    timers_[nextId_] = Timer{due, periodic ? delayMs : Ms(0), callback, user, ++order_};
    wake_.notify_all();
    return nextId_;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock lock(mutex_);
    if (timers_.erase(id) == 0) return MMSYSERR_INVALPARAM;
    // The callback may be running right now; unless that is us, wait for it.
    finished_.wait(lock, [&] { return runningId_ != id || runningThread_ == std::this_thread::get_id(); });
    wake_.notify_all();
    return TIMERR_NOERROR;
  }

  int Count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(timers_.size());
  }

  // A manual clock moved: the moving thread fires whatever came due.
  void ClockMoved() {
    std::unique_lock lock(mutex_);
    if (user::CurrentClock().PassesByItself()) return;
    while (FireNextDue(lock, user::CurrentClock().Now())) {
    }
  }

 private:
  Scheduler() {
    observer_ = user::AddClockObserver([] { Scheduler::Get().ClockMoved(); });
  }
  ~Scheduler() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    user::RemoveClockObserver(observer_);
  }

  // Fires the timer that is due first (at or before `now`), without holding
  // the lock during its callback. False when none is due or one is running.
  bool FireNextDue(std::unique_lock<std::mutex>& lock, Ms now) {
    if (runningId_ != 0) return false;
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > now) continue;
      if (next == timers_.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order))
        next = it;
    }
    if (next == timers_.end()) return false;
    UINT id = next->first;
    Timer timer = next->second;
    // A one-shot timer stays listed during its call, so that a kill meanwhile
    // waits for the call like for any other.
    if (timer.period.count() > 0) next->second.due += timer.period;
    runningId_ = id;
    runningThread_ = std::this_thread::get_id();
    lock.unlock();
    timer.callback(id, 0, timer.user, 0, 0);
    lock.lock();
    if (timer.period.count() == 0) {
      auto it = timers_.find(id);
      if (it != timers_.end() && it->second.order == timer.order) timers_.erase(it);
    }
    runningId_ = 0;
    runningThread_ = {};
    finished_.notify_all();
    return true;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const user::Clock& clock = user::CurrentClock();
      if (!clock.PassesByItself()) {
        // A test moves time; it fires the timers itself. Look again now and
        // then in case the test puts the real clock back.
        wake_.wait_for(lock, Ms(100));
        continue;
      }
      Ms now = clock.Now();
      if (FireNextDue(lock, now)) continue;
      std::optional<Ms> earliest;
      for (const auto& [id, timer] : timers_)
        if (!earliest || timer.due < *earliest) earliest = timer.due;
      if (earliest)
        wake_.wait_for(lock, *earliest - now);
      else
        wake_.wait(lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::map<UINT, Timer> timers_;
  UINT nextId_ = 0;
  std::uint64_t order_ = 0;
  UINT runningId_ = 0;
  std::thread::id runningThread_;
  bool stop_ = false;
  std::size_t observer_ = 0;
  std::thread thread_;
};

}  // namespace

Ms FirstDue(Ms now, UINT delay, UINT resolution, bool periodic) {
  Ms due = now + Ms(delay);
  if (!periodic || resolution <= 1) return due;
  const auto grid = static_cast<Ms::rep>(std::min(resolution, delay));
  return Ms((due.count() + grid - 1) / grid * grid);
}

namespace testing {
int LiveTimerCount() {
  return Scheduler::Get().Count();
}
}  // namespace testing

}  // namespace nuvrel::winmm

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (callback == nullptr || delay < 1 || delay > TIMER_MAX_DELAY) return 0;
  if (flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) return 0;  // only function callbacks
  return nuvrel::winmm::Scheduler::Get().Add(delay, resolution, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId) {
  return nuvrel::winmm::Scheduler::Get().Kill(timerId);
}

DWORD timeGetTime() {
  return static_cast<DWORD>(nuvrel::user::CurrentClock().Now().count());
}
