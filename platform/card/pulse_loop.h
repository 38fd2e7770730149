// The main loop libpulse runs in for this process's sound-server clients
// (pulse_client.h): libpulse's own main loop interface over poll(), run by
// one thread, and cheaper than libpulse's threaded loop for a stream of small
// messages. That loop rings its own wake-up pipe whenever its callbacks change
// what it watches (twice per message read, and a read of the pipe after), and
// reads a message's header and body in two wake-ups; this one needs no pipe,
// since every call to it comes from its own thread.
//
// `gather`: after the loop woke from waiting, it waits again no sooner than
// `gather` later; what arrived meanwhile is handled in one go. A peak stream
// sends 40 to 50 small messages a second: gathered over 100 ms they cost one
// wake-up instead of two per message.
#pragma once

#include <poll.h>
#include <pulse/mainloop-api.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace nuvrel::card {

class PulseLoop {
 public:
  explicit PulseLoop(std::chrono::milliseconds gather = std::chrono::milliseconds(0));
  ~PulseLoop();
  PulseLoop(const PulseLoop&) = delete;
  PulseLoop& operator=(const PulseLoop&) = delete;

  // The interface to hand to libpulse; use it only on the loop's thread (or before it runs).
  pa_mainloop_api* Api() { return &api_; }
  // Runs the loop on the calling thread until quit() is called through the interface.
  void Run();

  // Wake-ups from waiting so far (benchmarks).
  std::uint64_t WakeUps() const { return wakeUps_.load(std::memory_order_relaxed); }

 private:
  struct Io;
  struct Timer;
  struct Defer;

  bool Iterate();
  int TimeoutMs(std::int64_t nowUs) const;
  void Dispatch(const std::vector<pollfd>& fds, const std::vector<Io*>& polled);
  void Cleanup();

  pa_mainloop_api api_;
  std::chrono::milliseconds gather_;
  std::vector<std::unique_ptr<Io>> ios_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Defer>> defers_;
  bool dirty_ = false;  // some event was freed
  bool quit_ = false;
  std::int64_t lastWakeUs_ = 0;
  std::atomic<std::uint64_t> wakeUps_{0};

  friend struct PulseLoopApi;
};

}  // namespace nuvrel::card
