/*
 * Turns raw levels into lit segments that fall back step by step while the highest one is held.
 * SetLevel compresses the value and lets the bar light segments upwards; WMMeterTick darkens them
 * and counts down the hold, both working on top_index_ and peak_index_. The meter's own timer only
 * posts MeterTick, so its thread never touches a segment.
 */
#include "manager/components/levelmeter.h"

#include <cmath>

#include "manager/components/rounding.h"
#include "user/queue.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "winmm/timer.h"

namespace nuvrel::components {

using namespace vcl;

namespace {

// Runs on the timer thread: only hands the tick to the meter's window.
void PostMeterTick(UINT timer_id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  PostMessageA(reinterpret_cast<HWND>(user), MeterTick, timer_id, 0);
}

}  // namespace

TLevelMeter::TLevelMeter(TComponent* owner) : TBarGraph(owner) {
  // The bar graph built its column before this class existed; colour it now.
  ApplyZoneColours();
  // Set directly, since SetLevelMax is overridden here and changes only the raw scale.
  bar_level_max_ = 511;
  SetLevelMax(32767);
  // Full scale gives 25 + 1 = 26 in SetLevel, whose logarithm times this factor is 511.
  display_scale_ = 511.0 / std::log10(26.0);
  SetMessageHandler(MeterTick, [this](TMessage& m) { WMMeterTick(m); });
}

TLevelMeter::~TLevelMeter() {
  StopTimer();
}

void TLevelMeter::BeforeDestruction() {
  SetTimerEnable(false);
  TBarGraph::BeforeDestruction();
}

void TLevelMeter::SetLevelMax(int value) {
  if (value < 1) throw ERangeError("LevelMax muss mindestens 1 sein");
  raw_level_max_ = value;
  level_divisor_ = value / 25.0;
}

int TLevelMeter::GetLevelMax() const {
  return raw_level_max_;
}

void TLevelMeter::CreateLumis() {
  TBarGraph::CreateLumis();
  ApplyZoneColours();
  peak_index_ = std::min(peak_index_, std::max(0, LumiCount() - 1));
}

// Counts from the top: of 32 segments with 2 red and 10 orange, 31 and 30 are red, 29 to 20 orange
// and the rest green.
void TLevelMeter::ApplyZoneColours() {
  int from_top = 0;
  for (int i = LumiCount() - 1; i >= 0; --i, ++from_top) {
    TColor colour = kLumiGreen;
    if (from_top < num_lumis_red_)
      colour = kLumiRed;
    else if (from_top < num_lumis_red_ + num_lumis_orange_)
      colour = kLumiOrange;
    Lumi(i)->SetColorOn(colour);
  }
}

void TLevelMeter::SetNumLumisRed(int value) {
  num_lumis_red_ = value;
  ApplyZoneColours();
}

void TLevelMeter::SetNumLumisOrange(int value) {
  num_lumis_orange_ = value;
  ApplyZoneColours();
}

void TLevelMeter::SetLevel(int value) {
  raw_level_ = value;
  int display = value;
  // With the default maximum, 16384 gives 12.5 + 1 and so 408 of 511; zero and below skip the
  // logarithm.
  if (value > 0) display = RoundHalfEven(std::log10(value / level_divisor_ + 1) * display_scale_);
  TBarGraph::SetLevel(display);
  if (top_index_ >= peak_index_) {
    peak_index_ = top_index_;
    // 2000 ms at 50 ms a tick makes 40 ticks; a level set while the top is at the peak restarts
    // them.
    hold_ticks_ = level_max_hold_ / timer_interval_;
  }
}

void TLevelMeter::WMMeterTick(TMessage& message) {
  if (timer_enable_ && message.WParam != timer_id_) return;
  message.Result = 1;
  if (top_index_ > 0) {
    // A top segment that is also the peak stays lit and the one below goes dark: with both at 10,
    // segment 9.
    if (peak_index_ != 0 && peak_index_ <= top_index_)
      SwitchLumi(top_index_ - 1, false);
    else
      SwitchLumi(top_index_, false);
    --top_index_;
  } else {
    SwitchLumi(0, false);
  }
  if (hold_ticks_ > 0 && --hold_ticks_ == 0) {
    SwitchLumi(peak_index_, false);
    peak_index_ = 0;
  }
}

void TLevelMeter::SetTimerEnable(bool value) {
  if (value) {
    // A meter that is not on a form (a copy being made) only keeps the flag.
    if (ParentForm() && timer_id_ == 0) StartTimer();
  } else {
    StopTimer();
  }
  timer_enable_ = value;
}

void TLevelMeter::SetTimerInterval(std::uint16_t value) {
  if (value == 0) throw ERangeError("TimerInterval muss mindestens 1 sein");
  timer_interval_ = value;
  if (timer_enable_) {
    SetTimerEnable(false);
    SetTimerEnable(true);
  }
}

void TLevelMeter::StartTimer() {
  timer_id_ = timeSetEvent(timer_interval_, timer_interval_, PostMeterTick, reinterpret_cast<DWORD_PTR>(Handle()),
                           TIME_PERIODIC);
}

void TLevelMeter::StopTimer() {
  if (timer_id_ == 0) return;
  timeKillEvent(timer_id_);
  // Zero stands for no timer, which makes a second stop harmless and lets SetTimerEnable start a
  // new one.
  timer_id_ = 0;
}

}  // namespace nuvrel::components
