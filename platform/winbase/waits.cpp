#include "winbase/waits.h"

#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

namespace nuvrel {
namespace {

constexpr std::chrono::milliseconds kDefaultBound{2000};
constexpr std::chrono::milliseconds kFileDefaultBound{10000};
// What a wait takes once the holder was found stuck.
constexpr std::chrono::milliseconds kStuckBound{50};

std::atomic<long long> boundOverride{0};

timespec DeadlineAfter(std::chrono::milliseconds bound) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long ns = now.tv_nsec + static_cast<long long>(bound.count() % 1000) * 1000000;
  timespec deadline;
  deadline.tv_sec = now.tv_sec + static_cast<time_t>(bound.count() / 1000 + ns / 1000000000);
  deadline.tv_nsec = static_cast<long>(ns % 1000000000);
  return deadline;
}

}  // namespace

std::chrono::milliseconds LockWaitBound() {
  long long set = boundOverride.load();
  return set > 0 ? std::chrono::milliseconds(set) : kDefaultBound;
}

std::chrono::milliseconds FileLockWaitBound() {
  long long set = boundOverride.load();
  return set > 0 ? std::chrono::milliseconds(set) : kFileDefaultBound;
}

namespace {

// The signal that ends a blocked flock at its deadline: a real-time signal
// nobody else uses, with a handler that does nothing and no SA_RESTART, so
// that the flock returns EINTR.
int WakeSignal() {
  static const int signal = [] {
    const int candidate = SIGRTMIN + 6;
    struct sigaction old {};
    if (candidate > SIGRTMAX || sigaction(candidate, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return 0;
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    return sigaction(candidate, &sa, nullptr) == 0 ? candidate : 0;
  }();
  return signal;
}

// Without the wake signal: try without blocking, resting a little longer each
// time. Not fair to a holder that takes the lock again at once, so only the
// fallback.
int PollFlock(int fd, int operation, std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  auto rest = std::chrono::microseconds(200);
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    auto now = Clock::now();
    if (now >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(std::min<Clock::duration>(rest, deadline - now));
    rest = std::min<std::chrono::microseconds>(rest * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace

int FlockWithin(int fd, int operation, std::chrono::milliseconds bound) {
  using Clock = std::chrono::steady_clock;
  if (flock(fd, operation | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return errno;
  const auto deadline = Clock::now() + bound;
  const int signal = WakeSignal();
  if (signal == 0) return PollFlock(fd, operation, deadline);
  // Waits in the kernel, in turn with the other waiters, until a timer of this
  // thread interrupts it at the deadline. The timer repeats, in case its
  // first signal comes between the look at the clock and the flock.
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signal;
  event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));  // sigev_notify_thread_id
  timer_t timer;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return PollFlock(fd, operation, deadline);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(bound.count() / 1000);
  when.it_value.tv_nsec = static_cast<long>(bound.count() % 1000) * 1000000 + (bound.count() == 0 ? 1 : 0);
  when.it_interval.tv_nsec = 20 * 1000000;
  sigset_t wake, previous;
  sigemptyset(&wake);
  sigaddset(&wake, signal);
  pthread_sigmask(SIG_UNBLOCK, &wake, &previous);
  timer_settime(timer, 0, &when, nullptr);
  int result;
  for (;;) {
    if (flock(fd, operation) == 0) {
      result = 0;
      break;
    }
    if (errno != EINTR) {
      result = errno;
      break;
    }
    if (Clock::now() >= deadline) {
      result = ETIMEDOUT;
      break;
    }
  }
  timer_delete(timer);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

int SharedMutexWaits::Lock(pthread_mutex_t* mutex) {
  const auto bound = stuck_.load(std::memory_order_relaxed) ? std::min(kStuckBound, LockWaitBound()) : LockWaitBound();
  const timespec deadline = DeadlineAfter(bound);
  int result;
  do {
    result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  } while (result == EINTR);
  stuck_.store(result == ETIMEDOUT, std::memory_order_relaxed);
  return result;
}

namespace testing {
void SetLockWaitBound(std::chrono::milliseconds bound) {
  boundOverride.store(bound.count());
}
}  // namespace testing

}  // namespace nuvrel
