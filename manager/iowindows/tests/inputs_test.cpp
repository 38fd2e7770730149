// The analog and digital input windows, driven headlessly on the fake wave
// driver: their strips per card, the set-up record read at the first show
// and written back by the radio buttons, the digital input's rate display on
// the test clock, and windows whose blocks cannot be had.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Ainp.h"
#include "manager/iowindows/Dinp.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_fake_driver.h"
#include "manager/shell/tests/program_windows.h"
#include "user/menus.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "vcl/label.h"
#include "winbase/windir.h"
#include "winmm/driver.h"
#include "winmm/timer.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using manager::testing::FakeDriver;
using nuvrel::vcl::Application;

namespace {

// The fake lists six input devices per card: analog, digital, then the ADAT pairs.
UINT AnalogIn(int card) {
  return static_cast<UINT>(card * 6);
}
UINT DigitalIn(int card) {
  return static_cast<UINT>(card * 6 + 1);
}

// What sets the two windows apart for these tests.
struct InputKind {
  WindowKind kind;
  const char* name;
  UINT (*device)(int card);
  int maxWidth4;  // with four cards
  int upperHeight;
  const char* upperKey;
};
const InputKind kAnalog{wkAnalogInputs, "analog", AnalogIn, 564, 122, "chkRouting"};
const InputKind kDigital{wkDigitalInputs, "digital", DigitalIn, 560, 196, "chkInpSelRate"};

class Inputs : public manager::testing::WindowsOnFakeDriver {
 protected:
  // Starts again with another number of cards.
  void Restart(int cards) {
    TearDown();
    FakeDriver() = {};
    SetUp();
    Start(cards);
  }
  TInputWindow* Open(const InputKind& k) { return WindowsOnFakeDriver::Open<TInputWindow>(k.kind); }
  void Close(const InputKind& k) { WindowsOnFakeDriver::Close(k.kind); }
  static void Answer(UINT device, UINT message, DWORD value) { FakeDriver().answers[{false, device, message}] = {value}; }
  // The first parameters of `message` sent to `device` since the log was cleared.
  static std::vector<DWORD_PTR> Sent(UINT device, UINT message) {
    std::vector<DWORD_PTR> params;
    for (const auto& m : FakeDriver().messages)
      if (!m.output && m.device == device && m.message == message) params.push_back(m.param1);
    return params;
  }
  static int Count(UINT message) {
    int n = 0;
    for (const auto& m : FakeDriver().messages) n += m.message == message;
    return n;
  }
  // The checked button of one card's group: its tag, or -1 when none is checked.
  static int Checked(TInputWindow* w, const SetupGroup& group, int card) {
    vcl::TWinControl* panel = w->GroupPanel(group, card);
    if (panel == nullptr) return -2;
    int checked = -1;
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<vcl::TRadioButton*>(panel->Controls(i)); b && b->Checked()) checked = b->Tag();
    return checked;
  }
  static std::vector<int> CheckedOf(TInputWindow* w, int card) {
    std::vector<int> tags;
    for (const SetupGroup& g : w->Groups()) tags.push_back(Checked(w, g, card));
    return tags;
  }
  // The button of `card`'s copy of `group` that stands for `value`.
  static vcl::TRadioButton* Button(TInputWindow* w, int groupIndex, int card, int value) {
    vcl::TWinControl* panel = w->GroupPanel(w->Groups().at(static_cast<std::size_t>(groupIndex)), card);
    for (int i = 0; panel && i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<vcl::TRadioButton*>(panel->Controls(i)); b && b->Tag() == value) return b;
    return nullptr;
  }
  std::string StateFile() {
    std::ifstream in(WindowsDirectory() + "/Nuvrelmix.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Tick(int ms) {
    clock.Advance(std::chrono::milliseconds(ms));
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(Inputs, EachCardGetsItsStripWithItsOwnTagsAndTheWidthLimitsFollowTheCards) {
  struct Case {
    const InputKind& k;
    int cards;
    int minWidth, maxWidth;
  };
  for (Case c : {Case{kAnalog, 1, 155, 159}, Case{kAnalog, 4, 155, 564}, Case{kDigital, 1, 155, 155},
                 Case{kDigital, 2, 155, 290}, Case{kDigital, 4, 155, 560}}) {
    SCOPED_TRACE(std::string(c.k.name) + " " + std::to_string(c.cards));
    Restart(c.cards);
    FakeDriver().messages.clear();
    TInputWindow* w = Open(c.k);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Ready());
    // Two handles per card on the card's input device; all messages on the first.
    for (int card = 0; card < c.cards; ++card) {
      EXPECT_EQ(Sent(c.k.device(card), WIDM_OPEN).size(), 2u);
      EXPECT_EQ(Sent(c.k.device(card), WIDM_STARTPEAK).size(), 1u);
    }
    EXPECT_EQ(Count(WIDM_OPEN), 2 * c.cards);

    // One card: no header, and the window is shorter by it.
    const int design = w->Kind().designHeight;
    EXPECT_EQ(w->pnHeader->Visible(), c.cards > 1);
    EXPECT_EQ(w->Height(), c.cards > 1 ? design : design - 19);
    MINMAXINFO info{};
    w->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::make_tuple(info.ptMinTrackSize.x, info.ptMaxTrackSize.x, info.ptMaxTrackSize.y),
              std::make_tuple(c.minWidth, c.maxWidth, w->Height()));

    // The meters in card order, tagged 0 to 2N - 1, each on its card's strip.
    ASSERT_EQ(static_cast<int>(w->Meters().size()), 2 * c.cards);
    for (int i = 0; i < 2 * c.cards; ++i) {
      EXPECT_EQ(w->Meters()[i]->Tag(), i);
      EXPECT_EQ(w->Meters()[i]->Parent()->Left(), w->Meters()[0]->Parent()->Left() + (i / 2) * 135);
    }
    // Every card has its own groups, tagged with the card, their buttons with their values.
    for (int card = 0; card < c.cards; ++card)
      for (const SetupGroup& g : w->Groups()) {
        vcl::TWinControl* panel = w->GroupPanel(g, card);
        ASSERT_NE(panel, nullptr) << g.panel << " " << card;
        EXPECT_EQ(panel->Tag(), card);
        std::vector<int> tags, want;
        for (int i = 0; i < panel->ControlCount(); ++i)
          if (auto* b = dynamic_cast<vcl::TRadioButton*>(panel->Controls(i))) tags.push_back(b->Tag());
        for (const auto& button : g.buttons) want.push_back(button.second);
        EXPECT_EQ(tags, want) << g.panel;
      }
    if (auto* d = dynamic_cast<TfrmDigInp*>(w))
      for (int card = 0; card < c.cards; ++card) {
        ASSERT_NE(d->RateLabel(card), nullptr);
        EXPECT_EQ(d->RateLabel(card)->Tag(), card + 1);
        EXPECT_EQ(d->RateLabel(card)->Left(), d->RateLabel(0)->Left() + card * 135);
        EXPECT_EQ(d->RateLabel(card)->Caption(), "44100 Hz") << "the design text until the first refresh";
      }
  }
}

TEST_F(Inputs, TheFirstShowShowsEachCardsRecordAndWritesItBackOncePerGroup) {
  // Card 1 reports values of every group, card 2 values that match no button
  // in two groups (a connector 7, a target 0).
  const InputSetup first{1, 2, 1, 0x5A};
  const InputSetup second{7, 0, 2, 0};
  for (const InputKind& k : {kAnalog, kDigital}) {
    SCOPED_TRACE(k.name);
    Restart(2);
    Answer(k.device(0), WIDM_GETINPUTSETUP, first.Value());
    Answer(k.device(1), WIDM_GETINPUTSETUP, second.Value());
    FakeDriver().messages.clear();
    TInputWindow* w = Open(k);
    ASSERT_NE(w, nullptr);
    const bool digital = k.kind == wkDigitalInputs;
    for (int card = 0; card < 2; ++card) {
      std::vector<DWORD_PTR> reads = Sent(k.device(card), WIDM_GETINPUTSETUP);
      ASSERT_EQ(reads.size(), 1u);
      EXPECT_NE(reads[0], 0u) << "the 16:16 address of the card's block";
      EXPECT_TRUE(w->HasSetup(card));
    }
    EXPECT_NE(Sent(k.device(0), WIDM_GETINPUTSETUP), Sent(k.device(1), WIDM_GETINPUTSETUP)) << "one block per card";
    // What the driver reported goes back to it once per group whose value has a button.
    EXPECT_EQ(Sent(k.device(0), WIDM_SETINPUTSETUP), std::vector<DWORD_PTR>(digital ? 3 : 2, first.Value()));
    EXPECT_EQ(Sent(k.device(1), WIDM_SETINPUTSETUP), std::vector<DWORD_PTR>(1, second.Value()));
    EXPECT_EQ(CheckedOf(w, 0), digital ? (std::vector<int>{1, 2, 1}) : (std::vector<int>{2, 1}));
    EXPECT_EQ(CheckedOf(w, 1), digital ? (std::vector<int>{-1, -1, 2}) : (std::vector<int>{-1, 2}));

    // Target 0 shows neither destination; a click writes 1 or 2.
    FakeDriver().messages.clear();
    const int targetGroup = digital ? 1 : 0;
    ASSERT_TRUE(vcl::ui::Click(Button(w, targetGroup, 1, 1)));
    InputSetup want = second;
    want.MonitorTarget = 1;
    ASSERT_TRUE(vcl::ui::Click(Button(w, targetGroup, 1, 2)));
    InputSetup then = want;
    then.MonitorTarget = 2;
    EXPECT_EQ(Sent(k.device(1), WIDM_SETINPUTSETUP), (std::vector<DWORD_PTR>{want.Value(), then.Value()}));
    EXPECT_TRUE(Sent(k.device(0), WIDM_SETINPUTSETUP).empty());
    // A click on the button already checked sends nothing.
    ASSERT_TRUE(vcl::ui::Click(Button(w, targetGroup, 1, 2)));
    EXPECT_EQ(Sent(k.device(1), WIDM_SETINPUTSETUP).size(), 2u);
  }
}

TEST_F(Inputs, AClickChangesOnlyItsOwnByteOfItsOwnCardsRecord) {
  struct Case {
    const InputKind& k;
    int group;
    int value;
    std::uint8_t InputSetup::*field;
  };
  const InputSetup read{2, 1, 0, 0xC3};
  for (Case c : {Case{kAnalog, 1, 2, &InputSetup::MonitorWhen}, Case{kAnalog, 0, 2, &InputSetup::MonitorTarget},
                 Case{kDigital, 0, 1, &InputSetup::Connector}, Case{kDigital, 1, 2, &InputSetup::MonitorTarget},
                 Case{kDigital, 2, 1, &InputSetup::MonitorWhen}}) {
    SCOPED_TRACE(std::string(c.k.name) + " group " + std::to_string(c.group));
    Restart(3);
    for (int card = 0; card < 3; ++card) Answer(c.k.device(card), WIDM_GETINPUTSETUP, read.Value());
    TInputWindow* w = Open(c.k);
    ASSERT_NE(w, nullptr);
    FakeDriver().messages.clear();
    ASSERT_TRUE(vcl::ui::Click(Button(w, c.group, 1, c.value)));
    InputSetup want = read;
    want.*c.field = static_cast<std::uint8_t>(c.value);
    EXPECT_EQ(Sent(c.k.device(1), WIDM_SETINPUTSETUP), std::vector<DWORD_PTR>(1, want.Value()));
    EXPECT_EQ(Count(WIDM_SETINPUTSETUP), 1) << "no other card hears of it";
    EXPECT_EQ(w->Setup(1).Value(), want.Value());
    EXPECT_EQ(w->Setup(0).Value(), read.Value());
  }
}

TEST_F(Inputs, TheRateShowsEverySecondAlsoWhileItsSectionIsHiddenUntilTheWindowGoes) {
  Start(2);
  Answer(DigitalIn(0), WIDM_GETINPUTRATE, 48000);
  Answer(DigitalIn(1), WIDM_GETINPUTRATE, 0);
  auto* w = dynamic_cast<TfrmDigInp*>(Open(kDigital));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->RateTimer->Running());
  EXPECT_EQ(w->RateTimer->Interval(), 1000u);
  FakeDriver().messages.clear();
  Tick(999);
  EXPECT_EQ(w->RateLabel(0)->Caption(), "44100 Hz");
  EXPECT_EQ(Count(WIDM_GETINPUTRATE), 0);
  Tick(1);
  EXPECT_EQ(w->RateLabel(0)->Caption(), "48000 Hz");
  EXPECT_EQ(w->RateLabel(1)->Caption(), "No Lock");
  EXPECT_EQ(Sent(DigitalIn(0), WIDM_GETINPUTRATE).size(), 1u);
  EXPECT_EQ(Sent(DigitalIn(1), WIDM_GETINPUTRATE).size(), 1u);

  // Hidden, the labels keep following the driver, and show it when shown again.
  ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
  ASSERT_FALSE(w->UpperSection->Visible());
  Answer(DigitalIn(0), WIDM_GETINPUTRATE, 0);
  Answer(DigitalIn(1), WIDM_GETINPUTRATE, 0xFFFFFFFF);
  Tick(1000);
  EXPECT_EQ(w->RateLabel(0)->Caption(), "No Lock");
  EXPECT_EQ(w->RateLabel(1)->Caption(), "4294967295 Hz") << "the rate as unsigned decimal";
  // A card that does not answer shows no lock, not the card before it.
  Answer(DigitalIn(0), WIDM_GETINPUTRATE, 96000);
  FakeDriver().answers.erase({false, DigitalIn(1), WIDM_GETINPUTRATE});
  Tick(1000);
  EXPECT_EQ(w->RateLabel(0)->Caption(), "96000 Hz");
  EXPECT_EQ(w->RateLabel(1)->Caption(), "No Lock");
  ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
  EXPECT_EQ(w->RateLabel(0)->Caption(), "96000 Hz");

  // Also with the meters hidden; gone with the window.
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  FakeDriver().messages.clear();
  Tick(1000);
  EXPECT_EQ(Count(WIDM_GETINPUTRATE), 2);
  Close(kDigital);
  ASSERT_EQ(program.mixControl->windows[wkDigitalInputs], nullptr);
  FakeDriver().messages.clear();
  Tick(3000);
  EXPECT_EQ(Count(WIDM_GETINPUTRATE), 0);
  EXPECT_EQ(FakeDriver().openHandles, 0);
}

TEST_F(Inputs, HidingTheUpperSectionMovesTheMetersUpAndIsKeptForTheNextOpening) {
  for (const InputKind& k : {kAnalog, kDigital}) {
    SCOPED_TRACE(k.name);
    Restart(2);
    TInputWindow* w = Open(k);
    ASSERT_NE(w, nullptr);
    const int height = w->Height(), meterTop = w->MeterSection->Top();
    ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
    EXPECT_EQ(w->Height(), height - k.upperHeight);
    EXPECT_EQ(w->TrackedHeight(), height - k.upperHeight);
    EXPECT_EQ(w->MeterSection->Top(), meterTop - k.upperHeight);
    EXPECT_TRUE(w->MeteringRunning());
    Close(k);
    EXPECT_NE(StateFile().find(std::string(k.upperKey) + "=0"), std::string::npos) << StateFile();

    w = Open(k);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->UpperSection->Visible());
    EXPECT_EQ(w->Height(), height - k.upperHeight);
    EXPECT_EQ(w->MeterSection->Top(), meterTop - k.upperHeight);
    ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
    EXPECT_EQ(w->Height(), height);
    Close(k);
  }
}

TEST_F(Inputs, ABlockThatCannotBeHadLeavesTheWindowNotReady) {
  struct Case {
    const InputKind& k;
    int failing;  // allocation that fails: the peak block first, then the window's own
    bool shown;
  };
  // Analog: peak block at creation, then one block per card at the show.
  // Digital: peak and rate block at creation, then one block per card.
  for (Case c : {Case{kAnalog, 1, false}, Case{kAnalog, 3, true}, Case{kDigital, 2, false}, Case{kDigital, 4, true}}) {
    SCOPED_TRACE(std::string(c.k.name) + " " + std::to_string(c.failing));
    Restart(2);
    FakeDriver().messages.clear();
    wow32::testing::FailNthAllocation(c.failing);
    TInputWindow* w = Open(c.k);
    wow32::testing::FailNthAllocation(0);
    EXPECT_TRUE(boxes.Boxes().empty());
    if (!c.shown) {
      EXPECT_EQ(w, nullptr);
      EXPECT_FALSE(program.mixControl->Box(c.k.kind)->Checked());
      EXPECT_EQ(FakeDriver().openHandles, 0);
      continue;
    }
    // The second card's block at the show: the first card was read, the
    // second not; the window stays without meters or rate display.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Ready());
    EXPECT_TRUE(w->HasSetup(0));
    EXPECT_FALSE(w->HasSetup(1));
    EXPECT_EQ(Sent(c.k.device(0), WIDM_GETINPUTSETUP).size(), 1u);
    EXPECT_TRUE(Sent(c.k.device(1), WIDM_GETINPUTSETUP).empty());
    EXPECT_FALSE(w->MeteringRunning());
    if (auto* d = dynamic_cast<TfrmDigInp*>(w)) {
      EXPECT_FALSE(d->RateTimer->Running());
    }
    // The second card's buttons have no record to send.
    FakeDriver().messages.clear();
    ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 1, 2)));
    EXPECT_EQ(Count(WIDM_SETINPUTSETUP), 0);
    Close(c.k);
    EXPECT_EQ(FakeDriver().openHandles, 0);
    EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
  }
}
