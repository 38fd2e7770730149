// The main loop libpulse runs in (pulse_loop.h), driven through libpulse's
// own interface as libpulse drives it: deferred calls, a watched descriptor,
// timers on the wall clock and on the monotonic clock (libpulse's mark), and
// events freed from their own callbacks. The loop runs on the test's thread
// and each step is started by the step before; a five-second timer ends a
// loop that stalls.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "card/pulse_loop.h"

using nuvrel::card::PulseLoop;

namespace {

struct Script {
  pa_mainloop_api* api;
  int fd;
  int deferred = 0, rings = 0, wallTimer = 0, monotonicTimer = 0, ioDestroyed = 0;
  bool ioGoneBeforeTimer = false, stalled = false;
  std::int64_t armedUs = 0, firedUs = 0, monotonicArmedUs = 0, monotonicFiredUs = 0;
};

std::int64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void Ring(int fd) {
  const std::uint64_t one = 1;
  ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
}

timeval WallIn(int ms) {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tv.tv_usec += ms * 1000;
  tv.tv_sec += tv.tv_usec / 1000000;
  tv.tv_usec %= 1000000;
  return tv;
}

// libpulse's way of naming a time on the monotonic clock (pa_timeval_rtstore).
timeval MonotonicIn(int ms) {
  const std::int64_t us = MonotonicUs() + ms * 1000;
  timeval tv;
  tv.tv_sec = static_cast<time_t>(us / 1000000);
  tv.tv_usec = static_cast<suseconds_t>(us % 1000000) | (1L << 30);
  return tv;
}

}  // namespace

TEST(PulseLoopTest, CallsWhatIsDueInTurnAndLetsAFreedEventGoAfterItsRound) {
  PulseLoop loop;
  Script s{loop.Api(), eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  ASSERT_GE(s.fd, 0);
  pa_mainloop_api* api = s.api;

  // 1. A deferred call rings the descriptor and switches itself off.
  api->defer_new(
      api,
      [](pa_mainloop_api* a, pa_defer_event* e, void* data) {
        auto& s = *static_cast<Script*>(data);
        ++s.deferred;
        a->defer_enable(e, 0);
        Ring(s.fd);
      },
      &s);
  // 2. The descriptor is read twice (the first reading rings again); the second frees its event and arms a timer.
  pa_io_event* io = api->io_new(
      api, s.fd, PA_IO_EVENT_INPUT,
      [](pa_mainloop_api* a, pa_io_event* e, int fd, pa_io_event_flags_t flags, void* data) {
        auto& s = *static_cast<Script*>(data);
        std::uint64_t count;
        EXPECT_EQ(read(fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
        EXPECT_TRUE(flags & PA_IO_EVENT_INPUT);
        if (++s.rings == 1) return Ring(s.fd);
        a->io_free(e);
        EXPECT_EQ(s.ioDestroyed, 0) << "freed, but its round is not over";
        Ring(s.fd);  // no longer watched: nothing calls it again
        s.armedUs = MonotonicUs();
        const timeval due = WallIn(20);
        a->time_new(
            a, &due,
            [](pa_mainloop_api* a, pa_time_event* e, const timeval*, void* data) {
              auto& s = *static_cast<Script*>(data);
              ++s.wallTimer;
              s.firedUs = MonotonicUs();
              s.ioGoneBeforeTimer = s.ioDestroyed == 1;
              a->time_free(e);
              // 3. A timer on the monotonic clock ends the loop.
              s.monotonicArmedUs = MonotonicUs();
              const timeval next = MonotonicIn(10);
              a->time_new(
                  a, &next,
                  [](pa_mainloop_api* a, pa_time_event*, const timeval*, void* data) {
                    ++static_cast<Script*>(data)->monotonicTimer;
                    static_cast<Script*>(data)->monotonicFiredUs = MonotonicUs();
                    a->quit(a, 0);
                  },
                  &s);
            },
            &s);
      },
      &s);
  api->io_set_destroy(io, [](pa_mainloop_api*, pa_io_event*, void* data) { ++static_cast<Script*>(data)->ioDestroyed; });
  // A timer that is restarted later than asked first, and one switched off, never fire before the end.
  const timeval soon = WallIn(1);
  pa_time_event* off = api->time_new(
      api, &soon, [](pa_mainloop_api*, pa_time_event*, const timeval*, void*) { ADD_FAILURE() << "a timer switched off fired"; },
      nullptr);
  api->time_restart(off, nullptr);
  const timeval stall = WallIn(5000);
  api->time_new(
      api, &stall,
      [](pa_mainloop_api* a, pa_time_event*, const timeval*, void* data) {
        static_cast<Script*>(data)->stalled = true;
        a->quit(a, 0);
      },
      &s);

  loop.Run();
  EXPECT_FALSE(s.stalled) << "deferred " << s.deferred << ", rings " << s.rings << ", timers " << s.wallTimer << "/"
                          << s.monotonicTimer;
  EXPECT_EQ(s.deferred, 1);
  EXPECT_EQ(s.rings, 2);
  EXPECT_EQ(s.ioDestroyed, 1);
  EXPECT_TRUE(s.ioGoneBeforeTimer);
  EXPECT_EQ(s.wallTimer, 1);
  EXPECT_EQ(s.monotonicTimer, 1);
  EXPECT_GE(s.firedUs - s.armedUs, 20000) << "a timer never fires before it is due";
  EXPECT_GE(s.monotonicFiredUs - s.monotonicArmedUs, 10000) << "nor one on the monotonic clock";
  close(s.fd);
}
