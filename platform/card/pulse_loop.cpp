/*
 * Implements libpulse's main loop interface over poll(). libpulse registers io, timer and deferred
 * events through the function table; each round polls the descriptors, then calls ready io events,
 * due timers and enabled deferred calls, in that order. Freeing an event only marks it dead and
 * sets a shared dirty flag, and the sweep at the end of the round releases it. The records and
 * flags have no lock, so all calls must come from the loop's thread once it runs.
 */
#include "card/pulse_loop.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace nuvrel::card {

// libpulse marks a time on the monotonic clock with this bit in tv_usec (pa_timeval_rtstore).
constexpr long kMonotonicMark = 1L << 30;

// The address of this record is the event pointer libpulse holds, so records live behind
// unique_ptr and stay put when the vector grows.
struct PulseLoop::Io {
  PulseLoop* loop;
  int fd;
  pa_io_event_flags_t events;
  pa_io_event_cb_t callback;
  void* userdata;
  pa_io_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

struct PulseLoop::Timer {
  PulseLoop* loop;
  bool enabled = false;
  std::int64_t dueUs = 0;  // monotonic
  timeval asked{};         // as libpulse gave it, handed back to the callback
  pa_time_event_cb_t callback;
  void* userdata;
  pa_time_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

struct PulseLoop::Defer {
  PulseLoop* loop;
  bool enabled = true;
  pa_defer_event_cb_t callback;
  void* userdata;
  pa_defer_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

namespace {

std::int64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A libpulse time (wall clock, or monotonic when marked) on the monotonic clock.
std::int64_t DueUs(const timeval& tv) {
  // The mark lies above any real microsecond count (at most 999999), so masking it off gives back
  // the plain value.
  if (tv.tv_usec & kMonotonicMark)
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + (tv.tv_usec & ~kMonotonicMark);
  timespec wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  const std::int64_t wallUs = static_cast<std::int64_t>(wall.tv_sec) * 1000000 + wall.tv_nsec / 1000;
  // Carries the distance from the wall clock over to the monotonic one: a time 0.5 s ahead of the
  // wall clock becomes now + 500000. Later changes of the wall clock do not move a timer already
  // armed.
  return MonotonicUs() + static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec - wallUs;
}

short PollEvents(pa_io_event_flags_t flags) {
  return static_cast<short>((flags & PA_IO_EVENT_INPUT ? POLLIN : 0) | (flags & PA_IO_EVENT_OUTPUT ? POLLOUT : 0) |
                            (flags & PA_IO_EVENT_ERROR ? POLLERR : 0) | (flags & PA_IO_EVENT_HANGUP ? POLLHUP : 0));
}

// POLLNVAL, a descriptor that is not open, is reported as an error, since libpulse has no flag of
// its own for it.
pa_io_event_flags_t IoFlags(short revents) {
  return static_cast<pa_io_event_flags_t>((revents & POLLIN ? PA_IO_EVENT_INPUT : 0) |
                                          (revents & POLLOUT ? PA_IO_EVENT_OUTPUT : 0) |
                                          (revents & (POLLERR | POLLNVAL) ? PA_IO_EVENT_ERROR : 0) |
                                          (revents & POLLHUP ? PA_IO_EVENT_HANGUP : 0));
}

}  // namespace

// The interface's functions; libpulse's event pointers are the loop's own records.
struct PulseLoopApi {
  using Io = PulseLoop::Io;
  using Timer = PulseLoop::Timer;
  using Defer = PulseLoop::Defer;
  static PulseLoop* Of(pa_mainloop_api* a) { return static_cast<PulseLoop*>(a->userdata); }

  static pa_io_event* IoNew(pa_mainloop_api* a, int fd, pa_io_event_flags_t events, pa_io_event_cb_t cb, void* data) {
    PulseLoop* loop = Of(a);
    loop->ios_.push_back(std::make_unique<Io>(Io{loop, fd, events, cb, data}));
    return reinterpret_cast<pa_io_event*>(loop->ios_.back().get());
  }
  static void IoEnable(pa_io_event* e, pa_io_event_flags_t events) { reinterpret_cast<Io*>(e)->events = events; }
  static void IoFree(pa_io_event* e) {
    auto* io = reinterpret_cast<Io*>(e);
    // The record must outlive this call: an io callback may free its own event, or one that
    // Dispatch still has in its list for this round.
    io->dead = true;
    io->loop->dirty_ = true;
  }
  static void IoSetDestroy(pa_io_event* e, pa_io_event_destroy_cb_t cb) { reinterpret_cast<Io*>(e)->destroy = cb; }

  // A null time disarms the timer but keeps it, so a later restart can arm it again.
  static void Arm(Timer& t, const timeval* tv) {
    t.enabled = tv != nullptr;
    if (tv) {
      t.asked = *tv;
      t.dueUs = DueUs(*tv);
    }
  }
  static pa_time_event* TimeNew(pa_mainloop_api* a, const timeval* tv, pa_time_event_cb_t cb, void* data) {
    PulseLoop* loop = Of(a);
    auto t = std::make_unique<Timer>();
    t->loop = loop;
    t->callback = cb;
    t->userdata = data;
    Arm(*t, tv);
    loop->timers_.push_back(std::move(t));
    return reinterpret_cast<pa_time_event*>(loop->timers_.back().get());
  }
  static void TimeRestart(pa_time_event* e, const timeval* tv) { Arm(*reinterpret_cast<Timer*>(e), tv); }
  static void TimeFree(pa_time_event* e) {
    auto* t = reinterpret_cast<Timer*>(e);
    t->dead = true;
    t->enabled = false;
    t->loop->dirty_ = true;
  }
  static void TimeSetDestroy(pa_time_event* e, pa_time_event_destroy_cb_t cb) {
    reinterpret_cast<Timer*>(e)->destroy = cb;
  }

  static pa_defer_event* DeferNew(pa_mainloop_api* a, pa_defer_event_cb_t cb, void* data) {
    PulseLoop* loop = Of(a);
    auto d = std::make_unique<Defer>();
    d->loop = loop;
    d->callback = cb;
    d->userdata = data;
    loop->defers_.push_back(std::move(d));
    return reinterpret_cast<pa_defer_event*>(loop->defers_.back().get());
  }
  static void DeferEnable(pa_defer_event* e, int b) { reinterpret_cast<Defer*>(e)->enabled = b != 0; }
  static void DeferFree(pa_defer_event* e) {
    auto* d = reinterpret_cast<Defer*>(e);
    d->dead = true;
    d->enabled = false;
    d->loop->dirty_ = true;
  }
  static void DeferSetDestroy(pa_defer_event* e, pa_defer_event_destroy_cb_t cb) {
    reinterpret_cast<Defer*>(e)->destroy = cb;
  }

  // Only sets the flag: the current round still finishes, and Run tests the flag before the next
  // one. The return value libpulse passes is ignored.
  static void Quit(pa_mainloop_api* a, int) { Of(a)->quit_ = true; }
};

PulseLoop::PulseLoop(std::chrono::milliseconds gather) : gather_(gather) {
  api_.userdata = this;
  api_.io_new = &PulseLoopApi::IoNew;
  api_.io_enable = &PulseLoopApi::IoEnable;
  api_.io_free = &PulseLoopApi::IoFree;
  api_.io_set_destroy = &PulseLoopApi::IoSetDestroy;
  api_.time_new = &PulseLoopApi::TimeNew;
  api_.time_restart = &PulseLoopApi::TimeRestart;
  api_.time_free = &PulseLoopApi::TimeFree;
  api_.time_set_destroy = &PulseLoopApi::TimeSetDestroy;
  api_.defer_new = &PulseLoopApi::DeferNew;
  api_.defer_enable = &PulseLoopApi::DeferEnable;
  api_.defer_free = &PulseLoopApi::DeferFree;
  api_.defer_set_destroy = &PulseLoopApi::DeferSetDestroy;
  api_.quit = &PulseLoopApi::Quit;
}

// Marks everything dead and sweeps, so the destroy callbacks still run for events nobody freed.
PulseLoop::~PulseLoop() {
  for (auto& io : ios_) io->dead = true;
  for (auto& t : timers_) t->dead = true;
  for (auto& d : defers_) d->dead = true;
  dirty_ = true;
  Cleanup();
}

void PulseLoop::Run() {
  while (!quit_ && Iterate()) {
  }
}

// Milliseconds until the next timer is due (rounded up), 0 while a deferred call waits, -1 for none.
int PulseLoop::TimeoutMs(std::int64_t nowUs) const {
  for (const auto& d : defers_)
    if (d->enabled && !d->dead) return 0;
  std::int64_t next = -1;
  for (const auto& t : timers_)
    if (t->enabled && !t->dead) next = next < 0 ? t->dueUs : std::min(next, t->dueUs);
  if (next < 0) return -1;
  // Rounding up keeps poll from waking just before a timer is due: 1500 us left gives 2 ms. An
  // overdue timer gives 0, and the upper bound keeps the result within an int.
  return static_cast<int>(std::clamp<std::int64_t>((next - nowUs + 999) / 1000, 0, 1 << 30));
}

bool PulseLoop::Iterate() {
  std::vector<pollfd> fds;
  std::vector<Io*> polled;
  for (const auto& io : ios_)
    if (!io->dead && io->events) {
      fds.push_back({io->fd, PollEvents(io->events), 0});
      polled.push_back(io.get());
    }
  int timeout = TimeoutMs(MonotonicUs());
  int ready = 0;
  // Gathering applies only when the loop would really wait; with a deferred call enabled or a
  // timer due, the timeout is 0 and the round goes straight to the second poll.
  if (gather_.count() > 0 && timeout != 0) {
    // What is already there is handled at once; a wait starts no sooner than `gather` after the last one ended.
    ready = poll(fds.data(), fds.size(), 0);
    if (ready == 0) {
      const std::int64_t now = MonotonicUs();
      // With a gather of 100 ms, a last wake-up 30 ms ago leaves a pause of 70 ms; a timer due in
      // 20 ms cuts it to 20. The descriptors are not watched during the sleep, so their input
      // waits for the poll below. The timeout is computed anew afterwards because time has passed.
      std::int64_t pause = lastWakeUs_ + gather_.count() * 1000 - now;
      if (timeout > 0) pause = std::min<std::int64_t>(pause, static_cast<std::int64_t>(timeout) * 1000);
      if (pause > 0) {
        const timespec ts{static_cast<time_t>(pause / 1000000), static_cast<long>(pause % 1000000) * 1000};
        nanosleep(&ts, nullptr);
      }
      timeout = TimeoutMs(MonotonicUs());
    }
  }
  if (ready == 0) {
    ready = poll(fds.data(), fds.size(), timeout);
    lastWakeUs_ = MonotonicUs();
    wakeUps_.fetch_add(1, std::memory_order_relaxed);
  }
  // A signal interrupting poll is no failure: the round goes on to its timers. Any other error
  // ends Run.
  if (ready < 0 && errno != EINTR) return false;
  if (ready > 0) Dispatch(fds, polled);

  const std::int64_t now = MonotonicUs();
  // By index, with the size read each time, because a callback may add timers and move the
  // vector's storage. Nothing is erased here, so indexes hold.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (t->enabled && !t->dead && t->dueUs <= now) {
      // Disarmed before the call, so a timer fires once per arming and the callback can arm it
      // again.
      t->enabled = false;
      t->callback(&api_, reinterpret_cast<pa_time_event*>(t), &t->asked, t->userdata);
    }
  }
  for (std::size_t i = 0; i < defers_.size(); ++i) {
    Defer* d = defers_[i].get();
    // A deferred event stays enabled after its call and runs again every round until it is
    // disabled or freed.
    if (d->enabled && !d->dead) d->callback(&api_, reinterpret_cast<pa_defer_event*>(d), d->userdata);
  }
  Cleanup();
  return true;
}

// The two lists run in parallel, entry i of one belonging to entry i of the other. Events added by
// a callback are first polled in the next round.
void PulseLoop::Dispatch(const std::vector<pollfd>& fds, const std::vector<Io*>& polled) {
  for (std::size_t i = 0; i < fds.size(); ++i) {
    Io* io = polled[i];
    // An event freed by an earlier callback of this round is not called.
    if (fds[i].revents && !io->dead)
      io->callback(&api_, reinterpret_cast<pa_io_event*>(io), io->fd, IoFlags(fds[i].revents), io->userdata);
  }
}

namespace {

// Lets the freed events of one kind go, telling their owners (who may free or make others meanwhile).
template <typename PaEvent, typename Event>
void Sweep(pa_mainloop_api* api, std::vector<std::unique_ptr<Event>>& events) {
  for (std::size_t i = 0; i < events.size();) {
    if (!events[i]->dead) {
      ++i;
      continue;
    }
    // Taken out of the vector before its destroy callback runs, since that callback may add events
    // to the same vector. The index stays, as the next event has moved into this place.
    std::unique_ptr<Event> gone = std::move(events[i]);
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
    if (gone->destroy) gone->destroy(api, reinterpret_cast<PaEvent*>(gone.get()), gone->userdata);
  }
}

}  // namespace

// Freed events go after the round that freed them, so no callback meets a freed one.
void PulseLoop::Cleanup() {
  // A destroy callback may free further events, even of a kind already swept, which sets the flag
  // again and brings another pass.
  while (dirty_) {
    dirty_ = false;
    Sweep<pa_io_event>(&api_, ios_);
    Sweep<pa_time_event>(&api_, timers_);
    Sweep<pa_defer_event>(&api_, defers_);
  }
}

}  // namespace nuvrel::card
