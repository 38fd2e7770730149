// LED segments, the bar graph and the level meter: layout, rebuilds, the
// logarithmic scale, decay and peak hold, the meter's own timer, and that a
// segment reports a change of its fill exactly once per change of state.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "manager/components/audioctl32.h"
#include "manager/components/bench/meterload.h"
#include "manager/components/tests/testsupport.h"
#include "vcl/exceptions.h"
#include "vcl/presentation.h"
#include "winmm/timer.h"

namespace nuvrel::components {
namespace {

using namespace vcl;
using testing::FreshWindows;

// The lit segments as a string, bottom first: "1100..." .
std::string Lit(const TBarGraph* bar) {
  std::string s;
  for (int i = 0; i < bar->LumiCount(); ++i) s += bar->Lumi(i)->On() ? '1' : '0';
  return s;
}

// Segments `from`..`to` lit (both included) among `count`, plus `extra` (-1: none).
std::string LitRange(int count, int from, int to, int extra = -1) {
  std::string s(static_cast<std::size_t>(count), '0');
  for (int i = from; i <= to; ++i) s[static_cast<std::size_t>(i)] = '1';
  if (extra >= 0) s[static_cast<std::size_t>(extra)] = '1';
  return s;
}

const std::string kMeterForm =
    "object frm: TForm\n"
    "  Width = 200\n"
    "  Height = 240\n"
    "  object mtr: TLevelMeter\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Height = 163\n"
    "    LumiHeight = 5\n"
    "    NumLumisRed = 1\n"
    "    NumLumisOrange = 12\n"
    "    TimerInterval = 40\n"
    "    LevelMaxHold = 3000\n"
    "  end\n"
    "end\n";

// A meter as every window configures it: 40 segments, 1 red, 12 orange,
// 40 ms ticks and a 3 s hold, without a timer of its own.
class MeterTest : public FreshWindows {
 protected:
  void SetUp() override {
    FreshWindows::SetUp();
    form_ = MakeForm(kMeterForm);
    meter_ = form_->Get<TLevelMeter>("mtr");
    form_->Show();
  }
  // A fresh meter with the same settings, made at run time.
  TLevelMeter* NewMeter() { return bench::NewWindowMeter(form_); }
  void Tick(TLevelMeter* m, int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_EQ(m->Perform(MeterTick, 0, 0), 1);
  }

  testing::TestForm* form_ = nullptr;
  TLevelMeter* meter_ = nullptr;
};

TEST_F(MeterTest, FortySegmentsFromTheBottomUpInTheirZoneColours) {
  ASSERT_EQ(meter_->LumiCount(), 40);
  ASSERT_EQ(meter_->ControlCount(), 40);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    TLumi* lumi = meter_->Lumi(i);
    EXPECT_EQ(meter_->Controls(i), lumi);
    EXPECT_EQ(lumi->Top(), 156 - 4 * i) << "neighbours overlap by one pixel";
    EXPECT_EQ(lumi->Left(), 1);
    EXPECT_EQ(lumi->Width(), 18 - 3);
    EXPECT_EQ(lumi->Height(), 5);
    EXPECT_EQ(lumi->Brush()->Color(), kLumiGrey);
    EXPECT_EQ(lumi->Pen()->Color(), clBlack);
    EXPECT_EQ(lumi->Pen()->Width(), 1);
    TColor zone = i == 39 ? kLumiRed : i >= 27 ? kLumiOrange : kLumiGreen;
    EXPECT_EQ(lumi->ColorOn(), zone);
  }
  EXPECT_EQ(meter_->BevelOuter(), bvLowered);
  EXPECT_NEAR(meter_->DisplayScale(), 361.1375, 1e-4);
  EXPECT_NEAR(meter_->LevelDivisor(), 1310.68, 1e-9);
}

TEST_F(MeterTest, RuntimeMeterMatchesTheDesignedOne) {
  TLevelMeter* m = NewMeter();
  ASSERT_EQ(m->LumiCount(), meter_->LumiCount());
  for (int i = 0; i < m->LumiCount(); ++i) {
    EXPECT_EQ(m->Lumi(i)->Top(), meter_->Lumi(i)->Top());
    EXPECT_EQ(m->Lumi(i)->ColorOn(), meter_->Lumi(i)->ColorOn());
  }
}

TEST_F(MeterTest, LevelsLightSegmentsOnALogarithmicScale) {
  struct Case {
    int level;
    int top;  // highest lit segment, -1: none
  };
  for (Case c : {Case{0, -1},
                 {55, -1},
                 {56, 1},
                 {10704, 26},
                 {10705, 27},
                 {31383, 38},
                 {31384, 39},
                 {32767, 39},
                 {32875, 39},
                 {32876, -1},
                 {40000, -1}}) {
    SCOPED_TRACE(c.level);
    TLevelMeter* m = NewMeter();
    m->SetLevel(c.level);
    EXPECT_EQ(m->Level(), c.level);
    EXPECT_EQ(Lit(m), c.top < 0 ? LitRange(40, 0, -1) : LitRange(40, 0, c.top));
    m->Free();
  }
}

TEST_F(MeterTest, FullScaleHoldsThePeakAndFallsOneSegmentPerTick) {
  meter_->SetLevel(32767);
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 39));
  EXPECT_EQ(meter_->PeakIndex(), 39);
  EXPECT_EQ(meter_->HoldTicks(), 3000 / 40);

  Tick(meter_);
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 37, 39)) << "the segment below the peak goes first";
  Tick(meter_);
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 37, 39)) << "nothing new";
  for (int k = 3; k <= 39; ++k) {
    Tick(meter_);
    ASSERT_EQ(Lit(meter_), LitRange(40, 0, 39 - k, 39)) << "after tick " << k;
  }
  Tick(meter_);  // 40: the bottom segment
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, -1, 39));
  Tick(meter_, 74 - 40);
  EXPECT_EQ(meter_->PeakIndex(), 39);
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, -1, 39));
  Tick(meter_);  // 75: the hold has run out
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, -1));
  EXPECT_EQ(meter_->PeakIndex(), 0);
  EXPECT_EQ(meter_->TopIndex(), 0);
}

TEST_F(MeterTest, LowerLevelsNeitherLightNorReArmWhileAPeakIsHeld) {
  meter_->SetLevel(32767);
  Tick(meter_, 10);  // top 29, peak 39 held, 65 ticks left
  std::string before = Lit(meter_);
  meter_->SetLevel(1000);
  EXPECT_EQ(Lit(meter_), before);
  EXPECT_EQ(meter_->HoldTicks(), 65);
  EXPECT_EQ(meter_->PeakIndex(), 39);

  meter_->SetLevel(32767);  // reaches the held peak: re-armed
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 39));
  EXPECT_EQ(meter_->HoldTicks(), 75);

  Tick(meter_, 75);
  ASSERT_EQ(meter_->PeakIndex(), 0);
  meter_->SetLevel(56);  // after the hold, any level makes a new peak
  EXPECT_EQ(meter_->PeakIndex(), 1);
  EXPECT_EQ(meter_->HoldTicks(), 75);
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 1));
}

TEST_F(MeterTest, OnLightsTheWholeColumnAndOffAloneDarkensNothing) {
  meter_->SetOn(true);
  EXPECT_TRUE(meter_->On());
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 39));
  EXPECT_EQ(meter_->Level(), 32767);
  meter_->SetOn(false);
  EXPECT_FALSE(meter_->On());
  EXPECT_EQ(Lit(meter_), LitRange(40, 0, 39));
}

TEST_F(MeterTest, ZoneChangesTakeEffectWhenASegmentSwitchesAgain) {
  meter_->SetLevel(32767);
  meter_->SetNumLumisOrange(20);  // segments 19..38 are orange now
  EXPECT_EQ(meter_->Lumi(20)->ColorOn(), kLumiOrange);
  EXPECT_EQ(meter_->Lumi(20)->Brush()->Color(), kLumiGreen) << "a lit segment keeps its fill";
  meter_->SetNumLumisRed(3);
  EXPECT_EQ(meter_->Lumi(37)->ColorOn(), kLumiRed);
  EXPECT_EQ(meter_->Lumi(37)->Brush()->Color(), kLumiOrange);
  Tick(meter_, 25);  // down to segment 13, the peak still held
  meter_->SetLevel(32767);
  EXPECT_EQ(meter_->Lumi(20)->Brush()->Color(), kLumiOrange);
  EXPECT_EQ(meter_->Lumi(37)->Brush()->Color(), kLumiRed);
}

TEST_F(MeterTest, BadSettingsAreRefusedAndKeepTheMeter) {
  meter_->SetLevel(20000);
  std::string before = Lit(meter_);
  EXPECT_THROW(meter_->SetTimerInterval(0), ERangeError);
  EXPECT_EQ(meter_->TimerInterval(), 40);
  EXPECT_THROW(meter_->SetLumiHeight(1), ERangeError);
  EXPECT_EQ(meter_->LumiHeight(), 5);
  EXPECT_EQ(meter_->LumiCount(), 40);
  EXPECT_THROW(meter_->SetLevelMax(0), ERangeError);
  EXPECT_EQ(meter_->LevelMax(), 32767);
  EXPECT_EQ(Lit(meter_), before);
}

TEST_F(MeterTest, ResizeRebuildsOnlyWhenTheColumnNoLongerFits) {
  struct Case {
    int height;
    bool rebuilt;
    int count;
  };
  // With 40 segments of pitch 4 the column is kept for heights 162..165.
  for (Case c :
       {Case{165, false, 40}, {162, false, 40}, {166, true, 41}, {161, true, 40}, {160, true, 40}, {100, true, 25}}) {
    SCOPED_TRACE(c.height);
    TLevelMeter* m = NewMeter();
    m->Lumi(0)->SetTag(77);
    m->SetHeight(c.height);
    EXPECT_EQ(m->Lumi(0)->Tag() != 77, c.rebuilt);
    ASSERT_EQ(m->LumiCount(), c.count);
    for (int i = 0; i < m->LumiCount(); ++i) EXPECT_EQ(m->Lumi(i)->Top(), c.height - 5 - 2 - 4 * i);
    m->Free();
  }
  meter_->SetWidth(30);
  for (int i = 0; i < meter_->LumiCount(); ++i) EXPECT_EQ(meter_->Lumi(i)->Width(), 27);
}

TEST_F(MeterTest, RebuildReappliesOnAndKeepsIndicesInsideTheColumn) {
  meter_->SetOn(true);
  // Rebuilt with 50 new, dark segments; _On is applied again, but the bar
  // keeps its top index, so only the segments from there up light.
  meter_->SetHeight(200);
  EXPECT_EQ(Lit(meter_), LitRange(50, 39, 49));

  TLevelMeter* m = NewMeter();
  m->SetLevel(32767);
  m->SetHeight(80);  // 20 segments; the old top and peak no longer exist
  ASSERT_EQ(m->LumiCount(), 20);
  EXPECT_LE(m->TopIndex(), 19);
  EXPECT_LE(m->PeakIndex(), 19);
  Tick(m, 100);
  EXPECT_EQ(Lit(m), LitRange(20, 0, -1));
  m->SetLevel(32767);
  EXPECT_EQ(Lit(m), LitRange(20, 0, 19));
}

TEST_F(MeterTest, TickForAnotherTimerIsIgnoredWhileTheMeterTicksItself) {
  winmm::testing::TestClock clock;
  meter_->SetLevel(32767);
  meter_->SetTimerEnable(true);
  ASSERT_NE(meter_->TimerId(), 0u);
  std::string before = Lit(meter_);
  EXPECT_EQ(meter_->Perform(MeterTick, meter_->TimerId() + 1, 0), 0);
  EXPECT_EQ(Lit(meter_), before);
  EXPECT_EQ(meter_->HoldTicks(), 75);
  EXPECT_EQ(meter_->Perform(MeterTick, meter_->TimerId(), 0), 1);
  EXPECT_EQ(meter_->HoldTicks(), 74);
  meter_->SetTimerEnable(false);
}

TEST_F(MeterTest, OwnTimerPostsTicksToTheMeterWindow) {
  winmm::testing::TestClock clock;
  int timers = winmm::testing::LiveTimerCount();
  meter_->SetLevel(32767);
  meter_->SetTimerEnable(true);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers + 1);
  clock.Advance(std::chrono::milliseconds(40 * 3));
  Application->ProcessMessages();
  EXPECT_EQ(meter_->HoldTicks(), 72);
  EXPECT_EQ(meter_->TopIndex(), 36);

  // A new period restarts the timer.
  meter_->SetTimerInterval(100);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers + 1);
  clock.Advance(std::chrono::milliseconds(40));
  Application->ProcessMessages();
  EXPECT_EQ(meter_->TopIndex(), 36);
  clock.Advance(std::chrono::milliseconds(60));
  Application->ProcessMessages();
  EXPECT_EQ(meter_->TopIndex(), 35);

  meter_->SetTimerEnable(false);
  EXPECT_EQ(meter_->TimerId(), 0u);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers);
  clock.Advance(std::chrono::milliseconds(1000));
  Application->ProcessMessages();
  EXPECT_EQ(meter_->TopIndex(), 35);

  meter_->SetTimerEnable(true);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers + 1);
  meter_->Free();
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers) << "destroying the meter ends its timer";
}

TEST_F(MeterTest, MeterOffAFormOnlyKeepsTheTimerFlag) {
  winmm::testing::TestClock clock;
  int timers = winmm::testing::LiveTimerCount();
  auto* loose = new TLevelMeter(form_);
  loose->SetTimerEnable(true);
  EXPECT_TRUE(loose->TimerEnable());
  EXPECT_EQ(loose->TimerId(), 0u);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers);
  // The flag alone already makes the meter wait for ticks of its own timer.
  EXPECT_EQ(loose->Perform(MeterTick, 12345, 0), 0);
  loose->SetTimerEnable(false);
  EXPECT_EQ(loose->Perform(MeterTick, 12345, 0), 1);
  loose->Free();
}

TEST_F(MeterTest, PlainBarGraphMapsLinearlyAndNeverDarkens) {
  auto* bar = new TBarGraph(form_);
  bar->SetParent(form_);
  ASSERT_EQ(bar->LumiCount(), 164 / 5);
  EXPECT_EQ(bar->LevelMax(), 65535);
  for (int i = 0; i < bar->LumiCount(); ++i) EXPECT_EQ(bar->Lumi(i)->ColorOn(), kLumiGreen);
  bar->SetLevel(1000);  // 1000 / 65535 * 31 rounds to 0: nothing
  EXPECT_EQ(Lit(bar), LitRange(32, 0, -1));
  bar->SetLevel(32767);  // 15.4998 -> 15
  EXPECT_EQ(Lit(bar), LitRange(32, 0, 15));
  bar->SetLevel(0);
  EXPECT_EQ(bar->Level(), 0);
  EXPECT_EQ(Lit(bar), LitRange(32, 0, 15));
  bar->SetLevel(70000);  // above the maximum: ignored, Level kept
  EXPECT_EQ(bar->Level(), 0);
  bar->SetLumiColor(kLumiRed);
  bar->SetLumiHeight(9);  // rebuilt in the new colour
  ASSERT_EQ(bar->LumiCount(), 164 / 8);
  EXPECT_EQ(bar->Lumi(0)->ColorOn(), kLumiRed);
  bar->SetOn(true);  // the rebuild kept the top index: lit from there up
  EXPECT_EQ(Lit(bar), LitRange(20, 15, 19));
}

TEST_F(MeterTest, BarGraphAndSegmentsReadTheirPropertiesFromFormData) {
  auto* form = MakeForm(
      "object frm2: TForm\n"
      "  object bar: TBarGraph\n"
      "    Height = 100\n"
      "    LumiHeight = 11\n"
      "    LumiColor = clRed\n"
      "    LevelMax = 1000\n"
      "    _On = True\n"
      "  end\n"
      "  object led: TLumi\n"
      "    ColorOn = clYellow\n"
      "    ColorOff = clNavy\n"
      "    _On = True\n"
      "  end\n"
      "end\n");
  auto* bar = form->Get<TBarGraph>("bar");
  ASSERT_EQ(bar->LumiCount(), 10);
  EXPECT_EQ(bar->LevelMax(), 1000);
  EXPECT_EQ(bar->Lumi(0)->ColorOn(), clRed);
  EXPECT_TRUE(bar->On());
  auto* led = form->Get<TLumi>("led");
  EXPECT_TRUE(led->On());
  EXPECT_EQ(led->Brush()->Color(), clYellow);
  led->SetOn(false);
  EXPECT_EQ(led->Brush()->Color(), clNavy);
}

// The tallest bar form data can give (16-bit coordinates, 1-pixel pitch) builds,
// rebuilds and frees its 32,767 segments in time proportional to their number:
// each segment added or freed once aligned its bar and told all the others,
// which took minutes.
TEST_F(MeterTest, TheTallestColumnIsBuiltRebuiltAndFreed) {
  auto* form = MakeForm(
      "object frm3: TForm\n"
      "  object bar: TBarGraph\n"
      "    Height = 32767\n"
      "    LumiHeight = 2\n"
      "  end\n"
      "end\n");
  auto* bar = form->Get<TBarGraph>("bar");
  ASSERT_EQ(bar->LumiCount(), 32767);
  ASSERT_EQ(bar->ControlCount(), 32767);
  EXPECT_EQ(bar->Lumi(0)->Top(), 32767 - 2 - 2);
  EXPECT_EQ(bar->Lumi(32766)->Top(), 32763 - 32766);
  EXPECT_EQ(bar->Controls(0), bar->Lumi(0));
  bar->SetHeight(16000);  // no longer fits: rebuilt
  ASSERT_EQ(bar->LumiCount(), 16000);
  EXPECT_EQ(bar->ComponentCount(), 16000) << "the old segments are gone";
  bar->SetOn(true);
  EXPECT_TRUE(bar->Lumi(15999)->On());
  Forget(form);
  form->Free();
}

TEST(LumiTest, FillFollowsTheStateOnly) {
  TLumi lumi(nullptr);
  EXPECT_EQ(lumi.Width(), 16);
  EXPECT_EQ(lumi.Height(), 6);
  EXPECT_EQ(lumi.Shape(), stRectangle);
  EXPECT_EQ(lumi.Brush()->Color(), kLumiGrey);
  lumi.SetColorOff(clBlack);
  EXPECT_EQ(lumi.Brush()->Color(), kLumiGrey);
  lumi.SetOn(true);
  EXPECT_EQ(lumi.Brush()->Color(), kLumiGreen);
  lumi.SetColorOn(kLumiRed);
  lumi.SetOn(true);
  EXPECT_EQ(lumi.Brush()->Color(), kLumiGreen);
  lumi.SetOn(false);
  EXPECT_EQ(lumi.Brush()->Color(), clBlack);
}

// Counts the fill changes each segment reports to its view.
class FillCounter : public Presentation {
 public:
  class View : public ControlView {
   public:
    explicit View(FillCounter* owner) : owner_(owner) {}
    void Changed(TControl* control, Property what) override {
      if (what == Property::Brush) ++owner_->fills[control];
    }

   private:
    FillCounter* owner_;
  };
  std::unique_ptr<ControlView> CreateView(TControl*) override { return std::make_unique<View>(this); }
  bool PaintsControls() const override { return false; }
  int Total() const {
    int n = 0;
    for (const auto& [control, count] : fills) n += count;
    return n;
  }
  std::map<TControl*, int> fills;
};

class MeterRepaintTest : public MeterTest {
 protected:
  void SetUp() override {
    SetPresentation(&counter_);
    MeterTest::SetUp();
    meter_->EnsureView();
    for (int i = 0; i < meter_->LumiCount(); ++i) meter_->Lumi(i)->EnsureView();
    counter_.fills.clear();
  }
  void TearDown() override {
    MeterTest::TearDown();
    SetPresentation(nullptr);
  }
  FillCounter counter_;
};

TEST_F(MeterRepaintTest, EachSegmentReportsOneFillChangePerStateChange) {
  meter_->SetLevel(10705);  // segments 0..27 switch on
  EXPECT_EQ(counter_.Total(), 28);
  for (int i = 0; i <= 27; ++i) EXPECT_EQ(counter_.fills[meter_->Lumi(i)], 1) << i;
  meter_->SetLevel(10705);
  meter_->SetLevel(500);
  EXPECT_EQ(counter_.Total(), 28) << "nothing switched";
  meter_->SetNumLumisOrange(30);
  EXPECT_EQ(counter_.Total(), 28) << "a new zone colour alone repaints nothing";
  Tick(meter_);  // 26 off (27 is the held peak)
  Tick(meter_);  // nothing new
  EXPECT_EQ(counter_.Total(), 29);
  EXPECT_EQ(counter_.fills[meter_->Lumi(26)], 2);
}

}  // namespace
}  // namespace nuvrel::components
