/*
 * Gives each timer a child window of its own, created when it first has to run, and a shared map
 * leads from that window back to the object. The setters, Loaded and BeforeDestruction all end in
 * UpdateTimer, which stops the timer and starts it again if its state allows. WM_TIMER then goes
 * through WindowProcedure and Tick to OnTimer.
 */
#include "vcl/timer.h"

#include <unordered_map>

#include "user/messages.h"
#include "vcl/application.h"

namespace nuvrel::vcl {
namespace {
constexpr UINT_PTR kTimerId = 1;

std::unordered_map<HWND, TTimer*>& Timers() {
  static std::unordered_map<HWND, TTimer*> timers;
  return timers;
}
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (window_) {
    // The entry goes first, so messages sent while the window is destroyed fall to DefWindowProcA
    // and not to this object.
    Timers().erase(window_);
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

void TTimer::BeforeDestruction() {
  TComponent::BeforeDestruction();
  enabled_ = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

LRESULT TTimer::WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto it = Timers().find(hwnd);
  if (msg != WM_TIMER || it == Timers().end()) return DefWindowProcA(hwnd, msg, wparam, lparam);
  TTimer* timer = it->second;
  try {
    timer->Tick();
  } catch (...) {
    // An exception from the handler must not unwind through the platform's message dispatch, so it
    // ends here.
    Application->HandleException(timer);
  }
  return 0;
}

void TTimer::UpdateTimer() {
  // Killing first means a new interval counts from now, not from the last tick.
  if (running_ && window_) KillTimer(window_, kTimerId);
  running_ = false;
  // A timer starts once the form data is read, with a handler to run.
  if (!enabled_ || interval_ == 0 || !OnTimer || Loading() || Destroying()) return;
  if (!window_) {
    window_ = nuvrel::user::CreateWindowHandle(WindowProcedure, Application->Handle(), WS_CHILD);
    if (!window_) return;
    Timers()[window_] = this;
  }
  running_ = SetTimer(window_, kTimerId, interval_, nullptr) != 0;
}

void TTimer::Tick() {
  // OnTimer checked again: a handler may have stopped the timer after the
  // message was queued.
  if (running_) Fire(OnTimer, this);
}

}  // namespace nuvrel::vcl
