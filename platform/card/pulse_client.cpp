#include "card/pulse_client.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

namespace nuvrel::card {
namespace {

constexpr int kRetryMs = 500;

}  // namespace

void PulseClient::Wake() {
  std::call_once(startOnce_, [this] {
    bell_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (bell_ < 0)
      return owner_.LoopFailed(std::string("no eventfd for the sound server's loop: ") + std::strerror(errno));
    // Loading the library takes milliseconds: not on the thread that rings. The thread that loads it runs the loop.
    std::thread([this] { StartLoop(); }).detach();
  });
  const std::uint64_t one = 1;
  if (bell_ >= 0 && write(bell_, &one, sizeof one) < 0) {
    // The counter is full only when the loop has not read it for 2^64 rings: it will.
  }
}

// The rings made before the loop runs wait in the eventfd's counter.
void PulseClient::StartLoop() {
  pthread_setname_np(pthread_self(), thread_);
  std::string error;
  const PulseLibrary* pa = LoadPulseLibrary(&error);
  if (!pa) return owner_.LoopFailed(error);
  pa_ = pa;
  api_ = loop_.Api();
  api_->io_new(api_, bell_, PA_IO_EVENT_INPUT, &PulseClient::OnBell, this);
  loop_.Run();
  owner_.LoopFailed(std::string("the sound server's main loop ended: ") + std::strerror(errno));
}

void PulseClient::OnBell(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
  std::uint64_t count;
  if (read(fd, &count, sizeof count) < 0) {
    // Nothing to read: a ring already handled.
  }
  static_cast<PulseClient*>(self)->owner_.Reconcile();
}

bool PulseClient::Ensure() {
  if (!context_) {
    if (!retry_) Connect();
    return false;
  }
  return pa_->contextGetState(context_) == PA_CONTEXT_READY;
}

void PulseClient::Connect() {
  context_ = pa_->contextNew(api_, "Zentam virtual card");
  if (!context_) return Fail("the sound server's client cannot be created");
  pa_context* connecting = context_;
  pa_->contextSetStateCallback(connecting, &PulseClient::OnContextState, this);
  // A failure may already have been reported through the state callback, which let the context go.
  if (pa_->contextConnect(connecting, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == connecting)
    Fail(PulseError(*pa_, connecting));
}

void PulseClient::OnContextState(pa_context* c, void* self) {
  auto* client = static_cast<PulseClient*>(self);
  switch (client->pa_->contextGetState(c)) {
    case PA_CONTEXT_READY:
      client->connected_ = true;
      client->broke_ = false;
      client->owner_.Connected(c);
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      client->broke_ |= client->connected_.load();
      client->Fail(PulseError(*client->pa_, c));
      break;
    default:
      break;
  }
}

void PulseClient::Fail(const std::string& reason) {
  connected_ = false;
  owner_.Lost(reason, broke_);
  Drop();
}

void PulseClient::Disconnect() {
  broke_ = false;
  if (retry_) {
    api_->time_free(retry_);
    retry_ = nullptr;
  }
  Drop();
}

void PulseClient::Drop() {
  connected_ = false;
  if (!context_) return;
  // Callbacks first, so the context's last changes do not reach an owner that let it go.
  pa_->contextSetStateCallback(context_, nullptr, nullptr);
  pa_->contextSetSubscribeCallback(context_, nullptr, nullptr);
  pa_->contextDisconnect(context_);
  pa_->contextUnref(context_);
  context_ = nullptr;
}

void PulseClient::RetryLater() {
  if (retry_) return;
  timeval tv;
  gettimeofday(&tv, nullptr);
  tv.tv_usec += kRetryMs * 1000;
  tv.tv_sec += tv.tv_usec / 1000000;
  tv.tv_usec %= 1000000;
  retry_ = api_->time_new(api_, &tv, &PulseClient::OnRetry, this);
}

void PulseClient::OnRetry(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self) {
  auto* client = static_cast<PulseClient*>(self);
  api->time_free(e);
  client->retry_ = nullptr;
  client->owner_.Reconcile();
}

std::string PulseClient::Server() const {
  const char* s = context_ ? pa_->contextGetServer(context_) : nullptr;
  return s ? s : "";
}

}  // namespace nuvrel::card
