/*
 * Tests timers against a clock that is moved by hand, so periods pass without sleeping and the
 * exact millisecond can be checked. A test sets timers, advances the clock and then takes WM_TIMER
 * messages from the queue. The cases cover due times, order among messages, replacing and killing,
 * refusals, timer procedures and a blocking GetMessage. The last test covers the clock itself,
 * without the fixture, because it compares the clock in use before, during and after a manual one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "user/messages.h"
#include "user/tests/recorder.h"

namespace nuvrel::user {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::Recorder;

class TimerTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the windows are gone while the recorder their
  // procedures write to still exists.
  void TearDown() override { testing::ResetThreadQueue(); }

  // The WM_TIMER ids (wParam) that can be taken from the queue now.
  std::vector<WPARAM> DueTimers() {
    // The filter leaves other messages queued. The loop ends because a timer that was taken is not
    // due again until its period has passed, and the manual clock stands still meanwhile.
    std::vector<WPARAM> ids;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(msg.wParam);
    return ids;
  }

  // Moves the clock on step by step; after each step exactly these timers are due.
  void ExpectDueAfter(std::vector<std::pair<std::chrono::milliseconds, std::vector<WPARAM>>> steps) {
    // Advances add up: steps of 400 ms and 100 ms check the timers at 400 and at 500.
    for (const auto& [advance, due] : steps) {
      clock.Advance(advance);
      EXPECT_EQ(DueTimers(), due) << "after " << advance.count() << " ms more";
    }
  }

  testing::ManualClock clock;
  Recorder rec;
};

TEST_F(TimerTest, FiresWhenDueAndNotBefore) {
  HWND h = rec.Create();
  ASSERT_EQ(SetTimer(h, 7, 1000, nullptr), 7u);
  EXPECT_THAT(DueTimers(), ElementsAre());
  clock.Advance(999ms);
  EXPECT_THAT(DueTimers(), ElementsAre());
  // The due time itself counts: 999 ms is too early, 1000 ms is enough.
  clock.Advance(1ms);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, h);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_THAT(DueTimers(), ElementsAre(7u)) << "PM_NOREMOVE left the timer due";
  EXPECT_THAT(DueTimers(), ElementsAre());
}

TEST_F(TimerTest, LateTimersAreCoalescedAndCountFromTheirRetrieval) {
  HWND h = rec.Create();
  SetTimer(h, 1, 100, nullptr);
  // Taken at 1000, the timer is next due at 1100, so there is nothing at 1099.
  ExpectDueAfter({{1000ms, {1}},  // ten periods late: still one message
                  {99ms, {}},
                  {1ms, {1}}});
}

TEST_F(TimerTest, PostedMessagesGoBeforeTimersAndTheEarliestTimerFirst) {
  HWND h = rec.Create();
  // Timer 2 is set first but due at 300, after timer 1 at 200. At 500 both are waiting, and the
  // due time decides, not the order of creation.
  SetTimer(h, 2, 300, nullptr);
  SetTimer(h, 1, 200, nullptr);
  clock.Advance(500ms);
  PostMessageA(h, WM_USER, 0, 0);
  std::vector<std::pair<UINT, WPARAM>> order;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) order.emplace_back(msg.message, msg.wParam);
  EXPECT_THAT(order, ElementsAre(std::pair(WM_USER, WPARAM{0}), std::pair(WM_TIMER, WPARAM{1}),
                                 std::pair(WM_TIMER, WPARAM{2})));
}

TEST_F(TimerTest, KillAndReplace) {
  HWND h = rec.Create();
  SetTimer(h, 1, 100, nullptr);
  SetTimer(h, 2, 100, nullptr);
  EXPECT_TRUE(KillTimer(h, 1));
  EXPECT_FALSE(KillTimer(h, 1));
  SetTimer(h, 2, 500, nullptr);  // same id: new period, counted from now
  // With the old period timer 2 would show up in the 400 ms step; with the new one it is first due
  // at 500.
  ExpectDueAfter({{400ms, {}}, {100ms, {2}}});
}

TEST_F(TimerTest, RefusesWindowsOfOtherThreadsAndBadHandles) {
  HWND h = rec.Create();
  // Starts at 1 so that the 0 checked below must come from SetTimer.
  UINT_PTR fromOther = 1;
  std::thread([&] { fromOther = SetTimer(h, 1, 100, nullptr); }).join();
  EXPECT_EQ(fromOther, 0u);
  HWND gone = rec.Create();
  DestroyWindow(gone);
  EXPECT_EQ(SetTimer(gone, 1, 100, nullptr), 0u);
  // Neither refused call may leave a timer behind.
  EXPECT_FALSE(TimeUntilNextTimer().has_value());
}

// The timer procedure is a plain function without a context argument, so it counts in a global
// that the test resets first.
int timerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  ++timerProcCalls;
}

TEST_F(TimerTest, ThreadTimersAndTimerProcsRunThroughDispatch) {
  timerProcCalls = 0;
  // Without a window SetTimer picks the id, so the returned value is the one to compare and to
  // kill.
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
  ASSERT_NE(id, 0u);
  clock.Advance(50ms);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, id);
  DispatchMessageA(&msg);
  EXPECT_EQ(timerProcCalls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));

  // A posted WM_TIMER carrying a procedure SetTimer never registered does not run it.
  HWND h = rec.Create();
  PostMessageA(h, WM_TIMER, 9, reinterpret_cast<LPARAM>(&CountingTimerProc));
  testing::PumpAll();
  EXPECT_EQ(timerProcCalls, 1);
  EXPECT_THAT(rec.Messages(), ElementsAre(WM_TIMER)) << "the window gets it instead";
}

TEST_F(TimerTest, GetMessageWaitsUntilTheClockMakesATimerDue) {
  HWND h = rec.Create();
  SetTimer(h, 3, 1000, nullptr);
  EXPECT_EQ(TimeUntilNextTimer(), std::optional(1000ms));
  // The clock may move before or after GetMessageA starts to wait; the call has to return the
  // timer in both cases.
  std::thread mover([&] { clock.Advance(1000ms); });
  MSG msg;
  ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
  mover.join();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(TimerClockTest, ObserversSeeTheClockMoveAndTheSteadyClockComesBack) {
  Clock* before = &CurrentClock();
  int calls = 0;
  std::size_t id = AddClockObserver([&] { ++calls; });
  {
    testing::ManualClock clock(5000ms);
    EXPECT_EQ(&CurrentClock(), &clock);
    EXPECT_EQ(CurrentClock().Now(), 5000ms);
    clock.Advance(20ms);
    EXPECT_EQ(CurrentClock().Now(), 5020ms);
  }
  EXPECT_EQ(&CurrentClock(), before);
  EXPECT_TRUE(CurrentClock().PassesByItself());
  // The observer refers to a local variable, so it is removed before the test returns.
  RemoveClockObserver(id);
  int seen = calls;
  {
    testing::ManualClock again;
    again.Advance(1ms);
  }
  EXPECT_EQ(calls, seen) << "a removed observer is not called";
  // Installing, advancing and restoring the first clock must give at least two calls; the exact
  // number is left open.
  EXPECT_GE(seen, 2);
}

}  // namespace
}  // namespace nuvrel::user
