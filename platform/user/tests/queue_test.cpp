/*
 * Posts and sends messages within one thread and across threads, and checks what the queue gives
 * back. Posted messages wait until the owning thread peeks or gets them, while a sent message runs
 * the window procedure on the window's own thread and brings back its result. Recorder notes each
 * message it handles and answers with the message number plus 1000, so a result shows which
 * procedure ran. A QueueWaiter can replace the way a thread blocks on an empty queue, and a post
 * from elsewhere must then wake it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <thread>

#include "user/messages.h"
#include "user/tests/recorder.h"
#include "user/tests/window_thread.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

class QueueTest : public ::testing::Test {
 protected:
  // The queue belongs to the thread and outlives a single test, so leftovers would turn up in the
  // next one.
  void TearDown() override { testing::ResetThreadQueue(); }
  Recorder rec;
};

TEST_F(QueueTest, PostedMessagesComeOutInPostOrderAndPeekWithoutRemoveLeavesThem) {
  HWND a = rec.Create();
  HWND b = rec.Create();
  ASSERT_TRUE(PostMessageA(a, WM_USER + 1, 1, 10));
  ASSERT_TRUE(PostMessageA(b, WM_USER + 2, 2, 20));
  ASSERT_TRUE(PostMessageA(a, WM_USER + 3, 3, 30));

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u) << "PM_NOREMOVE must leave the message";

  std::vector<std::pair<HWND, UINT>> order;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) order.emplace_back(msg.hwnd, msg.message);
  // The order holds across windows: the message for b stays between the two for a and is not
  // grouped by window.
  EXPECT_THAT(order, ElementsAre(std::pair(a, WM_USER + 1), std::pair(b, WM_USER + 2), std::pair(a, WM_USER + 3)));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, FiltersSelectByWindowAndMessageRange) {
  HWND a = rec.Create();
  HWND b = rec.Create();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 5, 0, 0);
  PostThreadMessageA(CurrentThreadId(), WM_USER + 7, 0, 0);
  PostMessageA(a, WM_USER + 9, 0, 0);

  // A range of 0 to 0 lets any message through, and otherwise both ends count. The window -1 picks
  // only messages posted to the thread itself. For a, the range 2 to 10 skips its message 1 and
  // finds 9. The last case finds nothing, since 7 and 9 lie in the range but are not for b.
  struct Case {
    HWND filter;
    UINT min, max;
    UINT expected;  // 0: nothing
  } cases[] = {
      {b, 0, 0, WM_USER + 5},
      {a, WM_USER + 2, WM_USER + 10, WM_USER + 9},
      {reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, WM_USER + 7},
      {nullptr, WM_USER + 2, WM_USER + 6, WM_USER + 5},
      {b, WM_USER + 6, WM_USER + 10, 0},
  };
  for (const auto& c : cases) {
    MSG msg{};
    // Peeking without removal leaves the same four messages for each case, so the cases do not
    // depend on their order.
    BOOL got = PeekMessageA(&msg, c.filter, c.min, c.max, PM_NOREMOVE);
    EXPECT_EQ(got != FALSE, c.expected != 0) << "filter 0x" << std::hex << c.min;
    if (got) {
      EXPECT_EQ(msg.message, c.expected);
    }
  }
}

TEST_F(QueueTest, PostsFromManyThreadsAllArriveEachInItsOwnOrder) {
  HWND h = rec.Create();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([h, t] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessageA(h, WM_USER + 1, t, i));
    });
  std::map<WPARAM, std::vector<LPARAM>> byThread;
  MSG msg;
  // Reading starts while the threads still post, so posting and taking out overlap. Exactly 4 x
  // 500 = 2000 messages are expected, and a lost one would leave GetMessageA waiting.
  for (int n = 0; n < kThreads * kEach; ++n) {
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    byThread[msg.wParam].push_back(msg.lParam);
  }
  for (auto& p : posters) p.join();
  ASSERT_EQ(byThread.size(), static_cast<std::size_t>(kThreads));
  // Messages of different threads may be mixed in any way. Only the order within one thread is
  // promised, so each sequence must count up from 0 to 499.
  for (const auto& [t, seq] : byThread) {
    ASSERT_EQ(seq.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seq[i], i) << "thread " << t;
  }
}

TEST_F(QueueTest, BadTargetsAreRefusedWithTheirErrorCode) {
  HWND gone = rec.Create();
  DestroyWindow(gone);
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  SetLastError(0);
  EXPECT_EQ(SendMessageA(gone, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  DWORD noQueue = 0;
  // This thread does nothing but note its id and is over before the post, so there is no queue
  // behind the id.
  std::thread([&] { noQueue = CurrentThreadId(); }).join();
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageA(noQueue, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));

  MSG msg;
  // An error is -1 and not 0, which means WM_QUIT. A loop that only tests for non-zero would keep
  // running on it.
  EXPECT_EQ(GetMessageA(&msg, gone, 0, 0), -1);
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  HWND a = rec.Create();
  HWND b = rec.Create();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(a, WM_USER + 3, 0, 0);
  DestroyWindow(a);
  // Creating and destroying windows delivers messages of its own, which must not be mixed up with
  // the pumped one.
  rec.Clear();
  // Of the three posts, the two for a went with their window, and one is left to dispatch.
  EXPECT_EQ(testing::PumpAll(), 1);
  EXPECT_THAT(rec.Messages(), ElementsAre(WM_USER + 2));
}

TEST_F(QueueTest, GetMessageReturnsZeroOnQuitAfterThePostedMessages) {
  HWND h = rec.Create();
  PostMessageA(h, WM_USER + 1, 0, 0);
  // Quitting is posted between the two messages but is reported last: it waits until no posted
  // message is left, even one that was posted after it.
  PostQuitMessage(42);
  PostMessageA(h, WM_USER + 2, 0, 0);
  MSG msg;
  EXPECT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 42u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

TEST_F(QueueTest, GetMessageWaitsForAMessageFromAnotherThread) {
  HWND h = rec.Create();
  // The post may come before or after the main thread starts to wait, and GetMessageA must return
  // it either way.
  std::thread poster([h] { PostMessageA(h, WM_USER + 4, 4, 0); });
  MSG msg;
  ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_USER + 4u);
  poster.join();
}

TEST_F(QueueTest, DispatchCallsTheProcedureOnlyOnTheWindowsThread) {
  HWND h = rec.Create();
  MSG msg{h, WM_USER + 7, 1, 2, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&msg), static_cast<LRESULT>(WM_USER + 7 + 1000));
  LRESULT fromOther = -1;
  // The same message dispatched from a foreign thread gives 0 and does not run the procedure,
  // which is why only one message is recorded below.
  std::thread([&] { fromOther = DispatchMessageA(&msg); }).join();
  EXPECT_EQ(fromOther, 0);
  EXPECT_THAT(rec.Messages(), ElementsAre(WM_USER + 7));
}

TEST_F(QueueTest, SendFromAnotherThreadRunsOnTheWindowsThreadAndReturnsItsResult) {
  Recorder remote;
  // The window is created inside the worker because a window belongs to the thread that creates
  // it.
  testing::WindowThread worker([&] { return remote.Create(); });
  LRESULT r = SendMessageA(worker.hwnd(), WM_USER + 3, 5, 6);
  EXPECT_EQ(r, static_cast<LRESULT>(WM_USER + 3 + 1000));
  auto got = remote.Got();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].thread, worker.id()) << "handled on the window's own thread";
  EXPECT_EQ(got[0].wParam, 5u);
  EXPECT_EQ(got[0].lParam, 6);
}

TEST_F(QueueTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  // The main thread's window answers what the worker sends while the main
  // thread itself waits in SendMessageA for the worker.
  HWND mine = rec.Create();
  testing::WindowThread worker([&] {
    return CreateWindowHandle([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      // This runs on the worker while the main thread is still waiting for its answer. If a
      // waiting sender did not serve messages sent to its own windows, both threads would wait for
      // ever.
      if (msg == WM_USER + 1) return SendMessageA(mine, WM_USER + 2, 0, 0) + 1;
      return 0;
    });
  });
  HWND remote = worker.hwnd();
  // The window of the main thread answers WM_USER + 2 + 1000, and the worker adds 1 to show that
  // the result passed through it.
  EXPECT_EQ(SendMessageA(remote, WM_USER + 1, 0, 0), static_cast<LRESULT>(WM_USER + 2 + 1000 + 1));
  auto got = rec.Got();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].thread, CurrentThreadId());
}

TEST_F(QueueTest, BroadcastReachesEveryTopLevelWindowButNoChild) {
  HWND a = rec.Create();
  HWND child = rec.Create(a, WS_CHILD);
  HWND b = rec.Create(a);  // owned, still top-level
  rec.Clear();
  EXPECT_TRUE(SendMessageA(HWND_BROADCAST, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostMessageA(HWND_BROADCAST, WM_USER + 2, 0, 0));
  // The sent broadcast has been handled by now, but the posted one still lies in the queue once
  // for each window.
  testing::PumpAll();
  std::vector<std::pair<HWND, UINT>> got;
  for (const auto& r : rec.Got()) got.emplace_back(r.hwnd, r.msg);
  EXPECT_THAT(got, ElementsAre(std::pair(a, WM_USER + 1), std::pair(b, WM_USER + 1), std::pair(a, WM_USER + 2),
                               std::pair(b, WM_USER + 2)));
  (void)child;
}

// A waiter like the one the Qt presentation installs: blocks on its own
// condition variable until woken.
class FakeWaiter : public QueueWaiter {
 public:
  // The timeout is only recorded, and nothing but Wake ends the wait. A missing wake therefore
  // hangs the test instead of being hidden by a timeout.
  void Wait(std::optional<std::chrono::milliseconds> timeout) override {
    std::unique_lock lock(mutex_);
    timeouts_.push_back(timeout);
    waiting_ = true;
    cv_.notify_all();
    // A wake that came before the wait is kept in woken_ and ends it at once. It is cleared
    // afterwards, so one wake ends one wait.
    cv_.wait(lock, [this] { return woken_; });
    woken_ = false;
    waiting_ = false;
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    ++wakes_;
    woken_ = true;
    // One condition variable serves both Wait and AwaitWaiting, so all sleepers are woken and each
    // checks its own flag.
    cv_.notify_all();
  }
  // Returns once a thread is inside Wait. The flag is set under the mutex, so the change can't be
  // missed between the check and the sleep.
  void AwaitWaiting() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return waiting_; });
  }
  int wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }
  std::vector<std::optional<std::chrono::milliseconds>> timeouts() {
    std::lock_guard lock(mutex_);
    return timeouts_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool waiting_ = false;
  int wakes_ = 0;
  std::vector<std::optional<std::chrono::milliseconds>> timeouts_;
};

TEST_F(QueueTest, InstalledWaiterIsWaitedOnAndWokenByAPostFromAnotherThread) {
  FakeWaiter waiter;
  ASSERT_EQ(SetQueueWaiter(&waiter), nullptr);
  HWND h = rec.Create();
  // The timer gives the wait an end: its due time is at most 60000 ms away and must show up as the
  // timeout, where no timer would leave nothing to bound it.
  ASSERT_NE(SetTimer(h, 1, 60000, nullptr), 0u);
  std::thread poster([&] {
    // Posting only after the main thread has begun to wait makes sure that the message is not
    // simply found in the queue beforehand, and that a wake is needed.
    waiter.AwaitWaiting();
    PostMessageA(h, WM_USER + 9, 0, 0);
  });
  MSG msg;
  ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 9u);
  EXPECT_GE(waiter.wakes(), 1);
  auto timeouts = waiter.timeouts();
  ASSERT_FALSE(timeouts.empty());
  ASSERT_TRUE(timeouts.front().has_value()) << "with a timer the wait is bounded by its due time";
  EXPECT_LE(timeouts.front()->count(), 60000);
  // The waiter is a local object, so the queue must let go of it before the test returns.
  EXPECT_EQ(SetQueueWaiter(nullptr), &waiter);
}

}  // namespace
}  // namespace nuvrel::user
