// Bounded waits for locks that other processes of the machine share (the
// card's state, the 16-bit heap, file locks). A process stopped while it
// holds one (kill -STOP) must not stop every other program: a wait ends
// after a bound, and the caller treats that as the failure it already
// handles for the call.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>

namespace nuvrel {

// How long a lock in shared memory is waited for: normally held for
// microseconds, so a holder that keeps it this long has stopped.
std::chrono::milliseconds LockWaitBound();
// How long a file lock is waited for: its holder writes and flushes a file,
// which a busy disk may make take seconds.
std::chrono::milliseconds FileLockWaitBound();

// flock(fd, operation) within `bound` (operation LOCK_SH or LOCK_EX):
// 0, ETIMEDOUT when the bound passed, or the error of flock. The wait is the
// kernel's, in turn with other waiters, ended at the bound by a timer signal
// of the waiting thread (a real-time signal the process leaves alone).
int FlockWithin(int fd, int operation, std::chrono::milliseconds bound);

// A process-shared mutex waited for within the bound. After one wait timed
// out, the next ones wait only briefly until the mutex is had again, so that
// a stuck holder costs each call a moment instead of the whole bound.
class SharedMutexWaits {
 public:
  // pthread_mutex_clocklock's result: 0, EOWNERDEAD (robust mutex whose
  // holder died; the caller makes it consistent), ETIMEDOUT, or an error.
  int Lock(pthread_mutex_t* mutex);

 private:
  std::atomic<bool> stuck_{false};
};

namespace testing {
// Sets both bounds (tests of a stuck holder); zero restores the defaults.
void SetLockWaitBound(std::chrono::milliseconds bound);
}  // namespace testing

}  // namespace nuvrel
