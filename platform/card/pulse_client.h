// One connection of this process to the sound server, run by libpulse in a
// thread of its own (pulse_loop.h): the recorder's (pulse_recorder.h) and the
// bound sinks' (pulse_sink.h). Any thread may ring its bell; the library is
// loaded and the loop started on the first ring, by a thread of its own, so
// the ringing thread never waits for the server, the library or the loop.
// Everything else here runs on the loop thread, in the owner's callbacks.
//
// The connection is made when the owner asks for it; when it fails or breaks
// the context is let go, the owner told why, and the owner may ask for a
// retry after a pause.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "card/pulse_library.h"
#include "card/pulse_loop.h"

namespace nuvrel::card {

class PulseClient {
 public:
  // What the owner does on the loop thread.
  class Owner {
   public:
    // The bell rang or a retry is due: make the server match what is wanted.
    virtual void Reconcile() = 0;
    // The connection is ready to use.
    virtual void Connected(pa_context* context) = 0;
    // The connection failed (`broke`: one that was ready, or its retries since,
    // failed) and is let go right after this returns; `reason` is libpulse's text.
    virtual void Lost(const std::string& reason, bool broke) = 0;
    // The loop cannot run (on whichever thread found it): the server stays out of reach.
    virtual void LoopFailed(const std::string& why) = 0;

   protected:
    ~Owner() = default;
  };

  // `thread`: the loop thread's name (at most 15 characters, as ps and top show it); `gather`: see pulse_loop.h.
  PulseClient(Owner& owner, const char* thread, std::chrono::milliseconds gather = std::chrono::milliseconds(0))
      : owner_(owner), thread_(thread), loop_(gather) {}
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Any thread: starts the loop on first use and has it call Reconcile soon.
  void Wake();
  // Any thread: whether the connection is ready.
  bool IsConnected() const { return connected_.load(); }
  // Wake-ups of the loop from waiting so far (benchmarks).
  std::uint64_t WakeUps() const { return loop_.WakeUps(); }

  // ---- the loop thread's side ----
  const PulseLibrary& Library() const { return *pa_; }
  // The context, ready or on its way; nullptr while none is.
  pa_context* Context() const { return context_; }
  // True once the connection is ready; otherwise starts connecting unless a
  // connection is on its way or a retry is pending.
  bool Ensure();
  // Lets the connection go without telling the owner, and any pending retry.
  void Disconnect();
  // Calls Reconcile again after a pause (once, however often asked meanwhile).
  void RetryLater();
  // The server's address while connected.
  std::string Server() const;

 private:
  void StartLoop();
  void Connect();
  void Fail(const std::string& reason);
  void Drop();
  static void OnBell(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self);
  static void OnContextState(pa_context* c, void* self);
  static void OnRetry(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self);

  Owner& owner_;
  const char* thread_;
  std::once_flag startOnce_;
  int bell_ = -1;
  std::atomic<bool> connected_{false};
  const PulseLibrary* pa_ = nullptr;
  PulseLoop loop_;
  pa_mainloop_api* api_ = nullptr;
  // The loop thread's alone.
  pa_context* context_ = nullptr;
  pa_time_event* retry_ = nullptr;
  bool broke_ = false;  // a connection broke, and none has been made since
};

}  // namespace nuvrel::card
