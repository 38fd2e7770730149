// TTimer: a window timer. It runs while Enabled, Interval > 0 and OnTimer is
// set, through SetTimer on a window of its own; OnTimer runs on the
// user-interface thread when the loop dispatches WM_TIMER (tests drive it
// through the user library's manual clock).
#pragma once

#include "vcl/component.h"

namespace nuvrel::vcl {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  UINT Interval() const { return interval_; }
  void SetInterval(UINT value);
  void SetOnTimer(TNotifyEvent handler);
  // Whether a platform timer is running now.
  bool Running() const { return running_; }
  HWND Handle() const { return window_; }

  // Assign through SetOnTimer so that the timer starts or stops with it; the
  // form data reader does so.
  TNotifyEvent OnTimer;

 protected:
  void Loaded() override;
  void BeforeDestruction() override;

 private:
  static LRESULT WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void UpdateTimer();
  void Tick();
  bool enabled_ = true;
  UINT interval_ = 1000;
  bool running_ = false;
  HWND window_ = nullptr;
};

}  // namespace nuvrel::vcl
