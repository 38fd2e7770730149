#include "winmm/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "winmm/wave.h"

using nuvrel::winmm::testing::LiveTimerCount;
using nuvrel::winmm::testing::TestClock;
using namespace std::chrono_literals;

namespace {

// One-shot event to wait on without sleeping.
class Event {
 public:
  void Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

// What the callbacks of a test clock run saw: (timer, time of the call).
struct Log {
  std::vector<std::pair<UINT, DWORD>> calls;
  std::thread::id thread;
  UINT killOnCall = 0;  // kill this timer during its n-th call ...
  int killAfter = 0;    // ... counted here
};

void Record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* log = reinterpret_cast<Log*>(user);
  log->calls.emplace_back(id, timeGetTime());
  log->thread = std::this_thread::get_id();
  if (log->killOnCall != 0 && static_cast<int>(log->calls.size()) == log->killAfter) {
    EXPECT_EQ(timeKillEvent(log->killOnCall), TIMERR_NOERROR);
  }
}

void SetEvent(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<Event*>(user)->Set();
}

class TimerTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(LiveTimerCount(), 0) << "a test left a timer running"; }
};

TEST_F(TimerTest, UnderTheTestClockTimersFireOnlyWhenTimeMovesInDueOrder) {
  TestClock clock(1000000ms);
  Log log;
  UINT periodic = timeSetEvent(40, 40, Record, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
  UINT oneshot = timeSetEvent(100, 10, Record, reinterpret_cast<DWORD_PTR>(&log), TIME_ONESHOT);
  ASSERT_NE(periodic, 0u);
  ASSERT_NE(oneshot, 0u);
  EXPECT_NE(periodic, oneshot);
  clock.Advance(39ms);
  EXPECT_TRUE(log.calls.empty());
  clock.Advance(1ms);
  clock.Advance(60ms);
  using Call = std::pair<UINT, DWORD>;
  EXPECT_EQ(log.calls, (std::vector<Call>{{periodic, 1000040}, {periodic, 1000100}, {oneshot, 1000100}}));
  EXPECT_EQ(log.thread, std::this_thread::get_id());
  EXPECT_EQ(timeKillEvent(oneshot), MMSYSERR_INVALPARAM);  // a fired one-shot timer is gone
  EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
  clock.Advance(1000ms);
  EXPECT_EQ(log.calls.size(), 3u);
}

TEST_F(TimerTest, PeriodicTimersInterleaveByDueTimeAndTiesKeepCreationOrder) {
  TestClock clock(0ms);
  Log log;
  UINT a = timeSetEvent(30, 1, Record, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
  UINT b = timeSetEvent(50, 1, Record, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
  clock.Advance(150ms);
  std::vector<UINT> order;
  for (auto& [id, time] : log.calls) order.push_back(id);
  EXPECT_EQ(order, (std::vector<UINT>{a, b, a, a, b, a, a, b}));
  timeKillEvent(a);
  timeKillEvent(b);
}

TEST_F(TimerTest, ACallbackMayKillItsOwnTimerOrAnotherOneDueWithIt) {
  TestClock clock(0ms);
  Log self;
  UINT id = timeSetEvent(10, 1, Record, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
  self.killOnCall = id;
  self.killAfter = 3;
  clock.Advance(1000ms);
  EXPECT_EQ(self.calls.size(), 3u);

  Log first, second;
  timeSetEvent(20, 1, Record, reinterpret_cast<DWORD_PTR>(&first), TIME_ONESHOT);
  UINT victim = timeSetEvent(20, 1, Record, reinterpret_cast<DWORD_PTR>(&second), TIME_ONESHOT);
  first.killOnCall = victim;
  first.killAfter = 1;
  clock.Advance(20ms);
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_TRUE(second.calls.empty());
}

TEST_F(TimerTest, RefusedTimersAndKillsOfUnknownIds) {
  Log log;
  auto user = reinterpret_cast<DWORD_PTR>(&log);
  struct Case {
    const char* what;
    UINT delay;
    LPTIMECALLBACK callback;
    UINT flags;
  };
  for (const Case& c : {Case{"no delay", 0, Record, TIME_PERIODIC},
                        Case{"delay beyond the maximum", TIMER_MAX_DELAY + 1, Record, TIME_ONESHOT},
                        Case{"no callback", 10, nullptr, TIME_PERIODIC},
                        Case{"event callback", 10, Record, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET},
                        Case{"pulsed event callback", 10, Record, TIME_ONESHOT | TIME_CALLBACK_EVENT_PULSE}})
    EXPECT_EQ(timeSetEvent(c.delay, 1, c.callback, user, c.flags), 0u) << c.what;
  EXPECT_EQ(LiveTimerCount(), 0);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(0x7FFFFFFF), MMSYSERR_INVALPARAM);
  UINT id = timeSetEvent(TIMER_MAX_DELAY, 1, Record, user, TIME_ONESHOT);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(TimerTest, WithTheRealClockCallbacksRunOnTheTimerThread) {
  Event fired;
  std::thread::id where;
  struct Ctx {
    Event* event;
    std::thread::id* where;
  } ctx{&fired, &where};
  UINT id = timeSetEvent(
      5, 1,
      [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* c = reinterpret_cast<Ctx*>(user);
        *c->where = std::this_thread::get_id();
        c->event->Set();
      },
      reinterpret_cast<DWORD_PTR>(&ctx), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  fired.Wait();
  EXPECT_NE(where, std::this_thread::get_id());
  while (LiveTimerCount() != 0) std::this_thread::yield();  // the one-shot entry ends right after its call
}

// A periodic timer whose callback notices when a kill returned before or
// while it ran: it looks at the flag, that the killer sets right after
// timeKillEvent returned, at its very end.
struct Probe {
  std::mutex mutex;
  std::condition_variable cv;
  int calls = 0;
  std::atomic<bool> killed{false};
  std::atomic<int> late{0};
};

void ProbeTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* p = reinterpret_cast<Probe*>(user);
  {
    std::lock_guard lock(p->mutex);
    ++p->calls;
    p->cv.notify_all();
  }
  for (int i = 0; i < 50; ++i) std::this_thread::yield();  // stay a while, so that kills hit running calls
  if (p->killed) ++p->late;
}

TEST_F(TimerTest, NoCallbackRunsAfterTimeKillEventReturnedEvenUnderStress) {
  std::mt19937 random(20261216);
  std::deque<Probe> probes;  // kept alive, so that a faulty late call cannot touch freed memory
  for (int round = 0; round < 150; ++round) {
    Probe& p = probes.emplace_back();
    UINT id = timeSetEvent(1, 1, ProbeTick, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    int killAt = static_cast<int>(random() % 4);  // 0: before the first call
    int spin = static_cast<int>(random() % 200);
    std::thread killer([&] {
      {
        std::unique_lock lock(p.mutex);
        p.cv.wait(lock, [&] { return p.calls >= killAt; });
      }
      for (int i = 0; i < spin; ++i) std::this_thread::yield();
      EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
      p.killed = true;
    });
    killer.join();
    // Timers fire in due order on one thread: once a later marker has fired,
    // any call still pending for the killed timer would have come before it.
    Event marker;
    ASSERT_NE(timeSetEvent(2, 1, SetEvent, reinterpret_cast<DWORD_PTR>(&marker), TIME_ONESHOT), 0u);
    marker.Wait();
    ASSERT_EQ(p.late.load(), 0) << "round " << round;
  }
  while (LiveTimerCount() != 0) std::this_thread::yield();
}

}  // namespace

namespace {

// A periodic timer on the real clock comes due on the multiples of its
// resolution (at most its delay), so that timers of equal resolution started
// at different moments beat together; one-shot timers and resolution 0 or 1
// keep the exact delay.
TEST(TimerFirstDue, PeriodicBeatsFallOnMultiplesOfTheResolution) {
  using nuvrel::winmm::FirstDue;
  using std::chrono::milliseconds;
  struct Case {
    long now;
    UINT delay, resolution;
    bool periodic;
    long due;
  } cases[] = {
      {1000, 40, 40, true, 1040},   // on the grid already
      {1001, 40, 40, true, 1080},   // late by less than the resolution
      {1039, 40, 40, true, 1080},
      {1013, 100, 100, true, 1200},
      {1013, 40, 100, true, 1080},  // the grid never exceeds the delay
      {1013, 40, 10, true, 1060},
      {1013, 40, 1, true, 1053},    // exact
      {1013, 40, 0, true, 1053},
      {1013, 40, 40, false, 1053},  // one-shot: exact
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstDue(milliseconds(c.now), c.delay, c.resolution, c.periodic), milliseconds(c.due))
        << c.now << " + " << c.delay << " / " << c.resolution;
  // Two windows' 40 ms ticks started 17 ms apart share their beats.
  EXPECT_EQ(FirstDue(milliseconds(5003), 40, 40, true).count() % 40,
            FirstDue(milliseconds(5020), 40, 40, true).count() % 40);
}

}  // namespace
