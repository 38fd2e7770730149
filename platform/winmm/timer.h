// Multimedia timers: callbacks on the system's timer thread.
//
// Time is that of nuvrel::user::CurrentClock(). While a test has a manual
// clock installed (TestClock below), the timer thread stands aside: timers
// fire only when the test moves the clock, on the thread that moves it, in the
// order they come due; a periodic timer fires once for every period passed.
#pragma once

#include <chrono>

#include "user/clock.h"
#include "winbase/wintypes.h"

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr UINT TIMER_MAX_DELAY = 1000000;  // ms, as Windows reports it

// (timer id, reserved 0, user data, 0, 0)
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

// Starts a timer that calls `callback` after `delay` ms (1 to TIMER_MAX_DELAY),
// once (TIME_ONESHOT) or every `delay` ms (TIME_PERIODIC). A periodic timer
// may come due up to `resolution` ms late: its beats fall on the clock's
// multiples of the resolution (at most the delay), so that the timers of
// several windows fire together and wake the program once (FirstDue). Only
// function callbacks exist here. Returns the timer's id, 0 when it was refused.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);

// Ends a timer: once this returns, its callback does not run again. A callback
// running on another thread is waited for (so a callback must not wait for the
// thread that kills it); a callback may kill its own timer. MMSYSERR_INVALPARAM
// (11) for an id that names no timer, including a one-shot timer that has fired.
MMRESULT timeKillEvent(UINT timerId);

// Milliseconds of the clock the timers run by.
DWORD timeGetTime();

namespace nuvrel::winmm {

// When a timer started at `now` first comes due on a clock that passes by
// itself: `delay` later, for a periodic timer rounded up to a multiple of
// min(resolution, delay) (resolution 0 or 1: exactly). Under a test's clock
// every timer is due exactly `delay` after its start.
std::chrono::milliseconds FirstDue(std::chrono::milliseconds now, UINT delay, UINT resolution, bool periodic);

}  // namespace nuvrel::winmm

namespace nuvrel::winmm::testing {

// A clock that stands still until Advance(ms): constructing it installs it for
// window timers and multimedia timers alike, destroying it restores the clock.
using TestClock = nuvrel::user::testing::ManualClock;

// Number of timers alive in this process.
int LiveTimerCount();

}  // namespace nuvrel::winmm::testing
