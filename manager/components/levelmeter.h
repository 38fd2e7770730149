// TLevelMeter: the LED peak meter of the I/O windows. It compresses the raw
// level logarithmically onto the bar's 0..511, colours the top segments red
// and orange, falls one segment per MeterTick and holds the peak segment for
// LevelMaxHold milliseconds. The ticks come from the owning window, or from
// the meter's own multimedia timer when TimerEnable is on.
#pragma once

#include <cstdint>

#include "manager/components/bargraph.h"
#include "user/message_types.h"
#include "vcl/accessible.h"

namespace nuvrel::components {

// One fall step of the meters; wParam = timer identifier, lParam 0.
constexpr UINT MeterTick = WM_USER + 1;

class TLevelMeter : public TBarGraph, public vcl::TAccessibleRange {
 public:
  explicit TLevelMeter(vcl::TComponent* owner);
  ~TLevelMeter() override;

  int NumLumisRed() const { return num_lumis_red_; }
  void SetNumLumisRed(int value);
  int NumLumisOrange() const { return num_lumis_orange_; }
  void SetNumLumisOrange(int value);
  bool TimerEnable() const { return timer_enable_; }
  void SetTimerEnable(bool value);
  std::uint16_t TimerInterval() const { return timer_interval_; }
  // Raises ERangeError for 0: the hold time is counted in ticks of this length.
  void SetTimerInterval(std::uint16_t value);
  std::uint16_t LevelMaxHold() const { return level_max_hold_; }
  void SetLevelMaxHold(std::uint16_t value) { level_max_hold_ = value; }
  // The last raw level given to the meter.
  int Level() const { return raw_level_; }

  // A level bar: the last raw level, 0..32767, read when asked.
  int AccessibleValue() const override { return raw_level_; }
  int AccessibleMin() const override { return 0; }
  int AccessibleMax() const override { return 32767; }
  bool AccessibleLevel() const override { return true; }

  void SetLevel(int value) override;
  void SetLevelMax(int value) override;
  int GetLevelMax() const override;
  void CreateLumis() override;

  // One decay step and one step of the peak-hold countdown (the MeterTick
  // handler); sets the result to 1 unless the tick belongs to another timer.
  void WMMeterTick(vcl::TMessage& message);

  int PeakIndex() const { return peak_index_; }
  int HoldTicks() const { return hold_ticks_; }
  UINT TimerId() const { return timer_id_; }
  double DisplayScale() const { return display_scale_; }
  double LevelDivisor() const { return level_divisor_; }

 protected:
  void BeforeDestruction() override;

 private:
  void ApplyZoneColours();
  void StartTimer();
  void StopTimer();

  int num_lumis_red_ = 2;
  int num_lumis_orange_ = 10;
  bool timer_enable_ = false;
  std::uint16_t timer_interval_ = 50;
  std::uint16_t level_max_hold_ = 2000;
  int raw_level_ = 0;
  int raw_level_max_ = 32767;
  double display_scale_ = 0;
  double level_divisor_ = 0;
  int peak_index_ = 0;
  int hold_ticks_ = 0;
  UINT timer_id_ = 0;
};

}  // namespace nuvrel::components
