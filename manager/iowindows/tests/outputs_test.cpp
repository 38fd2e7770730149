// The analog and digital output windows, headless on the fake wave driver:
// the volume law, strips per card, the first show's reads, faders with link
// and mute, routes with the launcher's boxes, refusals and the way back,
// meters that follow the route, the routing refresh and its lock rules, ADAT
// channels, the digital format, and driver records that make no sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "manager/driver/records.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/Dout.h"
#include "manager/iowindows/fadervolume.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_fake_driver.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winbase/windir.h"
#include "winmm/driver.h"
#include "winmm/wave.h"
#include "winmm/timer.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using components::TSlider;
using manager::testing::FakeDriver;
using manager::testing::FakeKey;
using nuvrel::vcl::Application;

namespace {

// The fake lists six devices per card and direction: analog, digital, then the four ADAT pairs.
constexpr UINT Analog(int card) { return static_cast<UINT>(6 * card); }
constexpr UINT Digital(int card) { return static_cast<UINT>(6 * card + 1); }
constexpr UINT AdatPair(int card, int pair) { return static_cast<UINT>(6 * card + 2 + pair); }

class Outputs : public manager::testing::WindowsOnFakeDriver {
 protected:
  // Opens the window through its box; the control handles it opened, in order.
  template <typename T>
  T* Open(WindowKind kind) {
    FakeDriver().messages.clear();
    T* window = WindowsOnFakeDriver::Open<T>(kind);
    opened.clear();
    for (const auto& m : FakeDriver().messages)
      if (m.message == (m.output ? WODM_OPEN : WIDM_OPEN) && m.instance != 0) opened.push_back(m.instance);
    return window;
  }
  static std::vector<manager::testing::FakeMessage> Sent(UINT message) {
    std::vector<manager::testing::FakeMessage> sent;
    for (const auto& m : FakeDriver().messages)
      if (m.message == message) sent.push_back(m);
    return sent;
  }
  static std::vector<UINT> Devices(UINT message, bool output = true) {
    std::vector<UINT> devices;
    for (const auto& m : FakeDriver().messages)
      if (m.message == message && m.output == output) devices.push_back(m.device);
    return devices;
  }
  static std::vector<DWORD> Params(UINT message) {
    std::vector<DWORD> params;
    for (const auto& m : Sent(message)) params.push_back(static_cast<DWORD>(m.param1));
    return params;
  }
  static void Answer(bool output, UINT device, UINT message, std::vector<DWORD> words) {
    FakeDriver().answers[FakeKey{output, device, message}] = std::move(words);
  }
  // The driver refuses these routes of the output (an empty list: none).
  static void Refuse(UINT outputDevice, std::vector<int> routes) {
    if (routes.empty()) {
      FakeDriver().decide = nullptr;
      return;
    }
    FakeDriver().decide = [outputDevice, routes](const manager::testing::FakeMessage& m) -> DWORD {
      if (!m.output || m.device != outputDevice || m.message != WODM_SETSOURCE) return 0;
      for (int r : routes)
        if (static_cast<int>(m.param1 & 0xFF) == r) return MMSYSERR_ALLOCATED;
      return 0;
    };
  }
  // A route set by another program: the driver answers it from now on.
  static void DriverRoute(UINT outputDevice, OutputSource record) {
    Answer(true, outputDevice, WODM_GETSOURCE, {record.Value()});
  }
  void OneSecond() {
    clock.Advance(std::chrono::milliseconds(1000));
    Application->ProcessMessages();
  }
  static bool Checked(TOutputWindow* w, int card, int route) {
    for (auto* b : w->RouteButtons(card))
      if (b->Tag() == route) return b->Checked();
    return false;
  }
  static vcl::TRadioButton* Button(TOutputWindow* w, int card, int route) {
    for (auto* b : w->RouteButtons(card))
      if (b->Tag() == route) return b;
    return nullptr;
  }
  static std::vector<int> Positions(TfrmAnalogOut* w) {
    std::vector<int> p;
    for (int c = 0; c < w->Cards(); ++c)
      for (auto* f : w->Faders(c)) p.push_back(f->Position());
    return p;
  }
  // Drags the fader's knob by `up` pixels.
  static void Drag(TSlider* fader, int up) {
    vcl::ui::MouseDown(fader->Knob(), 9, 13);
    vcl::ui::MouseMove(fader->Knob(), 9, 13 - up);
    vcl::ui::MouseUp(fader->Knob(), 9, 13 - up);
  }

  std::vector<DWORD_PTR> opened;  // driver instances of the window's handles, in open order
};

}  // namespace

TEST(FaderVolume, MapsPositionsToVolumesAndBack) {
  EXPECT_EQ(FaderVolume(0), 0);
  EXPECT_EQ(FaderPosition(0, 0, 255), 0);
  EXPECT_EQ(FaderVolume(255), 65535);
  EXPECT_EQ(FaderVolume(254), 65535);
  EXPECT_EQ(FaderPosition(65535, 0, 255), 254);
  EXPECT_EQ(FaderVolume(9), 27232);  // one decade of positions: log10(10) x G
  for (int p = 0; p <= 254; ++p) ASSERT_EQ(FaderPosition(FaderVolume(p), 0, 255), p) << p;
  // Whatever a damaged design or volume says, the position stays within the fader.
  EXPECT_EQ(FaderPosition(70000, 0, 255), 254);
  EXPECT_EQ(FaderPosition(-5, 0, 255), 0);
  EXPECT_EQ(FaderPosition(65535, 0, 100), 100);
  EXPECT_EQ(FaderPosition(0, 10, 100), 10);
  EXPECT_EQ(FaderVolume(-3), 0);
}

TEST_F(Outputs, AnalogOutputBuildsOneStripPerCard) {
  Start(2);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Ready());
  // Two handles on each card's analog output, then two on each digital output.
  EXPECT_EQ(Devices(WODM_OPEN), (std::vector<UINT>{Analog(0), Analog(0), Analog(1), Analog(1), Digital(0), Digital(0),
                                                   Digital(1), Digital(1)}));
  std::vector<std::string> names;
  std::vector<int> numbers;
  for (int c = 0; c < 2; ++c)
    for (auto* f : w->Faders(c)) {
      names.push_back(f->Name());
      numbers.push_back(f->Number());
      EXPECT_EQ(f->LinkCheck(), w->LinkBox(c)) << f->Name() << ": the link box of its own strip";
      EXPECT_TRUE(f->Placed());
    }
  EXPECT_EQ(names, (std::vector<std::string>{"Slider0", "Slider1", "Slider2", "Slider3"}));
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(w->LinkBox(0)->Name(), "chkLink12");
  EXPECT_EQ(w->LinkBox(1)->Name(), "chkLink34");
  EXPECT_EQ(std::make_tuple(w->MuteButton(1, 0)->Tag(), w->MuteButton(1, 1)->Tag()), std::make_tuple(2, 3));
  EXPECT_EQ(w->ChannelGroup(1)->Tag(), 1);
  EXPECT_EQ(w->ChannelButton(1, 0, 2)->GroupIndex(), 3);
  EXPECT_EQ(w->ChannelButton(1, 1, 7)->GroupIndex(), 4);
  EXPECT_EQ(w->ChannelButton(1, 1, 7)->Tag(), 65536 + 7);
  for (int c = 0; c < 2; ++c) {
    std::vector<int> tags;
    for (auto* b : w->RouteButtons(c)) {
      tags.push_back(b->Tag());
      EXPECT_EQ(b->Parent()->Tag(), c);
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4}));
  }
  // The meters by tag: left of card k at 2k, right at 2k + 1.
  ASSERT_EQ(w->Meters().size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->Meters()[static_cast<std::size_t>(i)]->Tag(), i);
  EXPECT_EQ(w->Meters()[4], nullptr);
  MINMAXINFO info{};
  w->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::make_pair(info.ptMinTrackSize.x, info.ptMaxTrackSize.x), std::make_pair(205, 402));
}

TEST_F(Outputs, FirstShowReadsVolumesAndMutesWithoutWritingThem) {
  Start(2);
  Answer(true, Analog(0), WODM_GETVOLUME, {VolumeWord(static_cast<std::uint16_t>(FaderVolume(200)),
                                                     static_cast<std::uint16_t>(FaderVolume(100)))});
  Answer(true, Analog(1), WODM_GETVOLUME, {0xFFFFFFFF});  // whatever the word, the faders stay in range
  Answer(true, Analog(1), WODM_GETMUTE, {MutePair(false, true)});
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  Application->ProcessMessages();  // the copies' first paint places no knob anew
  EXPECT_EQ(Positions(w), (std::vector<int>{200, 100, 254, 254}));
  EXPECT_FALSE(w->FaderEventsSuppressed());
  // One read per fader on its own handle, one mute read per button on the pair's first handle.
  std::vector<DWORD_PTR> volumeReads, muteReads;
  for (const auto& m : Sent(WODM_GETVOLUME)) volumeReads.push_back(m.instance);
  for (const auto& m : Sent(WODM_GETMUTE)) muteReads.push_back(m.instance);
  EXPECT_EQ(volumeReads, (std::vector<DWORD_PTR>{opened[0], opened[1], opened[2], opened[3]}));
  EXPECT_EQ(muteReads, (std::vector<DWORD_PTR>{opened[0], opened[0], opened[2], opened[2]}));
  std::vector<DWORD> offsets = Params(WODM_GETMUTE);
  EXPECT_EQ(offsets[2] - offsets[0], 4u) << "card 2's pair four bytes further";
  EXPECT_EQ(offsets[1], offsets[0]);
  EXPECT_FALSE(w->MuteButton(0, 0)->Down());
  EXPECT_FALSE(w->MuteButton(1, 0)->Down());
  EXPECT_TRUE(w->MuteButton(1, 1)->Down());
  EXPECT_TRUE(Sent(WODM_SETVOLUME).empty());
  EXPECT_TRUE(Sent(WODM_SETMUTE).empty());
  EXPECT_TRUE(Sent(WODM_SETSOURCE).empty()) << "the driver's route is the one the design shows";
}

TEST_F(Outputs, FadersSendOneVolumeWordPerMoveAndTheLinkedPairHasEqualHalves) {
  Start(2);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  TSlider* left = w->Faders(1)[0];
  TSlider* right = w->Faders(1)[1];
  ASSERT_TRUE(w->LinkBox(1)->Checked());
  FakeDriver().messages.clear();
  Drag(left, 30);
  EXPECT_EQ(left->Position(), 70);  // 30 of 109 pixels of travel
  EXPECT_EQ(right->Position(), 70);
  auto sent = Sent(WODM_SETVOLUME);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].instance, opened[2]) << "the moved fader's own handle";
  EXPECT_EQ(sent[0].param1, VolumeWord(static_cast<std::uint16_t>(FaderVolume(70)),
                                       static_cast<std::uint16_t>(FaderVolume(70))));

  // Unlinked: each fader alone, left in the low half, right in the high half.
  ASSERT_TRUE(vcl::ui::Click(w->LinkBox(1)));
  FakeDriver().messages.clear();
  Drag(right, 20);
  EXPECT_EQ(left->Position(), 70);
  sent = Sent(WODM_SETVOLUME);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].instance, opened[3]);
  EXPECT_EQ(sent[0].param1, VolumeWord(static_cast<std::uint16_t>(FaderVolume(70)),
                                       static_cast<std::uint16_t>(FaderVolume(right->Position()))));
  // Linking again brings the right fader to the left one and sends the pair.
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->LinkBox(1)));
  EXPECT_EQ(right->Position(), 70);
  EXPECT_EQ(Params(WODM_SETVOLUME), (std::vector<DWORD>{VolumeWord(static_cast<std::uint16_t>(FaderVolume(70)),
                                                                   static_cast<std::uint16_t>(FaderVolume(70)))}));
  // The first card is untouched.
  EXPECT_EQ(w->Faders(0)[0]->Position(), 0);
}

// From the keyboard: a fader's key sends what a drag to the same place
// sends; Tab runs card by card over the sections and reaches the faders,
// mute and channel buttons; a screen reader gets each card control's name.
TEST_F(Outputs, TheKeyboardReachesEveryCardControlAndAKeyIsADrag) {
  Start(2);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  TSlider* fader = w->Faders(1)[0];
  ASSERT_TRUE(vcl::ui::Click(w->LinkBox(1)));  // unlinked: one fader alone
  ASSERT_TRUE(vcl::ui::Focus(fader));
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::KeyPress(w, vcl::VK_PRIOR));
  auto by_key = Params(WODM_SETVOLUME);
  int keyed = fader->Position();
  ASSERT_TRUE(vcl::ui::KeyPress(w, vcl::VK_END));
  EXPECT_EQ(fader->Position(), 0);
  FakeDriver().messages.clear();
  Drag(fader, 10);  // a page: a tenth of the 109 pixels of travel
  EXPECT_EQ(fader->Position(), keyed);
  EXPECT_EQ(Params(WODM_SETVOLUME), by_key);
  ASSERT_EQ(by_key.size(), 1u);

  std::vector<vcl::TControl*> order = vcl::ui::TabOrder(w);
  auto at = [&](const vcl::TControl* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  for (int c = 0; c < 2; ++c) {
    for (auto* f : w->Faders(c)) EXPECT_LT(at(f), static_cast<long>(order.size())) << f->Name();
    for (int side = 0; side < 2; ++side) {
      EXPECT_LT(at(w->MuteButton(c, side)), static_cast<long>(order.size()));
      EXPECT_LT(at(w->ChannelButton(c, side, 2)), static_cast<long>(order.size()));
    }
  }
  for (auto* card1 : {static_cast<vcl::TControl*>(w->Faders(0)[1]), static_cast<vcl::TControl*>(w->MuteButton(0, 1)),
                      static_cast<vcl::TControl*>(w->LinkBox(0)), static_cast<vcl::TControl*>(w->RouteButtons(0).front())})
    for (auto* card2 : {static_cast<vcl::TControl*>(w->RouteButtons(1).front()),
                        static_cast<vcl::TControl*>(w->Faders(1)[0]), static_cast<vcl::TControl*>(w->MuteButton(1, 0))})
      EXPECT_LT(at(card1), at(card2)) << card1->Name() << " of card 1 comes before card 2's";

  EXPECT_EQ(w->Meters()[3]->AccessibleName(), "Karte 2 rechts");
  EXPECT_EQ(w->Faders(1)[0]->AccessibleName(), "Karte 2 Fader links");
  EXPECT_EQ(w->MuteButton(0, 1)->AccessibleName(), "Karte 1 Mute rechts");
  EXPECT_EQ(w->LinkBox(1)->AccessibleName(), "Karte 2 Link");
}

TEST_F(Outputs, MutePairsGoOnTheButtonsHandles) {
  Start(2);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->MuteButton(0, 0)));
  ASSERT_TRUE(vcl::ui::Click(w->MuteButton(1, 1)));
  auto sent = Sent(WODM_SETMUTE);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::make_tuple(sent[0].instance, sent[0].param1), std::make_tuple(opened[0], DWORD_PTR{0x0000FFFF}));
  EXPECT_EQ(std::make_tuple(sent[1].instance, sent[1].param1), std::make_tuple(opened[3], DWORD_PTR{0xFFFF0000}));
  // Unmuting card 1's left while nothing else of it is muted sends 0.
  ASSERT_TRUE(vcl::ui::Click(w->MuteButton(0, 0)));
  EXPECT_EQ(Params(WODM_SETMUTE).back(), 0u);
}

TEST_F(Outputs, RoutesCloseAndLockTheLaunchersDigitalOrAdatBoxes) {
  Start(1);
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkAdatOutputs));
  ASSERT_NE(program.mixControl->windows[wkAdatOutputs], nullptr);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  TMixControlWnd* mix = program.mixControl;

  // The digital output: the ADAT windows close and their boxes lock.
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 1)));
  EXPECT_EQ(mix->windows[wkAdatOutputs], nullptr);
  EXPECT_FALSE(mix->chkAdatOutputs->Checked());
  EXPECT_FALSE(mix->chkAdatInputs->Enabled());
  EXPECT_FALSE(mix->chkAdatOutputs->Enabled());
  EXPECT_TRUE(mix->chkDigitalOutputs->Enabled());

  // The analog input: the ADAT boxes are free again.
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 2)));
  EXPECT_TRUE(mix->chkAdatInputs->Enabled());
  EXPECT_TRUE(mix->chkAdatOutputs->Enabled());

  // ADAT input: the digital windows close and lock; the ADAT boxes stay free.
  ASSERT_TRUE(vcl::ui::Click(mix->chkDigitalOutputs));
  ASSERT_NE(mix->windows[wkDigitalOutputs], nullptr);
  Application->ProcessMessages();
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 4)));
  EXPECT_EQ(mix->windows[wkDigitalOutputs], nullptr);
  EXPECT_FALSE(mix->chkDigitalInputs->Enabled());
  EXPECT_FALSE(mix->chkDigitalOutputs->Enabled());
  EXPECT_TRUE(mix->chkAdatInputs->Enabled());

  // The program frees everything.
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 0)));
  for (vcl::TCheckBox* box : {mix->chkDigitalInputs, mix->chkDigitalOutputs, mix->chkAdatInputs, mix->chkAdatOutputs})
    EXPECT_TRUE(box->Enabled()) << box->Name();
  EXPECT_EQ(Params(WODM_SETSOURCE).back() & 0xFF, 0u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Outputs, MetersFollowEachRoutesSource) {
  Start(2);
  DriverRoute(Analog(1), {0, 0, 1, 0});  // ADAT channels 1 and 2
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->MeteringRunning());
  // The program: the output's own first handle, per card.
  EXPECT_EQ(Devices(WODM_STARTPEAK), (std::vector<UINT>{Analog(0), Analog(1)}));
  struct Case {
    int route;
    bool output;
    std::vector<UINT> sources;  // devices of the two source handles
  } cases[] = {{1, true, {Digital(1), Digital(1)}},
               {2, false, {Analog(1), Analog(1)}},
               {3, false, {Digital(1), Digital(1)}},
               {4, false, {AdatPair(1, 0), AdatPair(1, 0)}},
               {0, true, {}}};
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    FakeDriver().messages.clear();
    ASSERT_TRUE(vcl::ui::Click(Button(w, 1, c.route)));
    EXPECT_EQ(w->MeteredRoute(1), c.route);
    EXPECT_EQ(w->OwnRecord(1).Source, c.route);
    EXPECT_EQ(Devices(c.output ? WODM_OPEN : WIDM_OPEN, c.output), c.sources);
    // The old source stops and closes; the new one starts on both handles.
    const UINT closeMessage = previous == 0 || previous == 1 ? WODM_CLOSE : WIDM_CLOSE;
    EXPECT_EQ(Devices(closeMessage, closeMessage == WODM_CLOSE).size(), previous == 0 ? 0u : 2u);
    if (c.route == 0) {
      EXPECT_EQ(Devices(WODM_STARTPEAK), (std::vector<UINT>{Analog(1)}));
    } else {
      EXPECT_EQ(Devices(c.output ? WODM_STARTPEAK : WIDM_STARTPEAK, c.output), c.sources);
    }
    EXPECT_NE(w->PollTimer(), 0u) << "a card that starts its meters makes the poll timer";
    // One poll reads card 2 where its route says, card 1 on its own output.
    Answer(c.output, c.sources.empty() ? Analog(1) : c.sources[0], c.output ? WODM_GETPEAK : WIDM_GETPEAK,
           {1000u + static_cast<DWORD>(c.route), 2000u});
    FakeDriver().messages.clear();
    clock.Advance(std::chrono::milliseconds(100));
    Application->ProcessMessages();
    EXPECT_EQ(Devices(WODM_GETPEAK).front(), Analog(0));
    if (c.route == 4) {
      EXPECT_EQ(Devices(WIDM_GETPEAK, false), c.sources) << "each side reads its own channel pair";
    }
    EXPECT_EQ(w->Meters()[2]->Level(), 1000 + c.route);
    EXPECT_EQ(w->Meters()[3]->Level(), 2000) << "channel 2 is the second value of its pair";
    previous = c.route;
  }
  // Hiding the meters stops every card's source and both timers.
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  EXPECT_EQ(Devices(WODM_STOPPEAK), (std::vector<UINT>{Analog(0), Analog(1)}));
  EXPECT_EQ(std::make_pair(w->TickTimer(), w->PollTimer()), std::make_pair(0u, 0u));
}

TEST_F(Outputs, AChosenAdatChannelReopensItsSidesSource) {
  Start(1);
  DriverRoute(Analog(0), {4, 0, 1, 0});
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Checked(w, 0, 4));
  FakeDriver().messages.clear();
  // Channel 3 (index 2) on the left: the second pair device, its first value.
  ASSERT_TRUE(vcl::ui::Click(w->ChannelButton(0, 0, 2)));
  EXPECT_EQ(Params(WODM_SETSOURCE), (std::vector<DWORD>{OutputSource{4, 2, 1, 0}.Value()}));
  EXPECT_EQ(Devices(WIDM_STOPPEAK, false), (std::vector<UINT>{AdatPair(0, 0)}));
  EXPECT_EQ(Devices(WIDM_CLOSE, false), (std::vector<UINT>{AdatPair(0, 0)}));
  EXPECT_EQ(Devices(WIDM_OPEN, false), (std::vector<UINT>{AdatPair(0, 1)}));
  EXPECT_EQ(Devices(WIDM_STARTPEAK, false), (std::vector<UINT>{AdatPair(0, 1)}));
  Answer(false, AdatPair(0, 1), WIDM_GETPEAK, {3000, 4000});
  Answer(false, AdatPair(0, 0), WIDM_GETPEAK, {5000, 6000});
  clock.Advance(std::chrono::milliseconds(100));
  Application->ProcessMessages();
  EXPECT_EQ(w->Meters()[0]->Level(), 3000);
  EXPECT_EQ(w->Meters()[1]->Level(), 6000);
  // Channels chosen by another program: the buttons and the meters follow, nothing is sent.
  DriverRoute(Analog(0), {4, 7, 1, 0});
  FakeDriver().messages.clear();
  OneSecond();
  EXPECT_TRUE(w->ChannelButton(0, 0, 7)->Down());
  EXPECT_FALSE(w->ChannelButton(0, 0, 2)->Down());
  EXPECT_TRUE(Sent(WODM_SETSOURCE).empty());
  EXPECT_EQ(Devices(WIDM_OPEN, false), (std::vector<UINT>{AdatPair(0, 3)}));
}

TEST_F(Outputs, ARefusedRouteShowsTheErrorAndGoesBackToTheRememberedButton) {
  Start(1);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 2)));  // the analog input, metered through two input handles
  ASSERT_EQ(w->MeteredRoute(0), 2);
  Refuse(Analog(0), {1, 3, 4});
  for (int route : {1, 4}) {
    SCOPED_TRACE(route);
    FakeDriver().messages.clear();
    const std::size_t before = boxes.Boxes().size();
    ASSERT_TRUE(vcl::ui::Click(Button(w, 0, route)));
    ASSERT_EQ(boxes.Boxes().size(), before + 1);
    const auto& box = boxes.Boxes().back();
    EXPECT_EQ(box.caption, "Zentam Fehler");
    EXPECT_EQ(box.icon, MB_ICONERROR);
    EXPECT_EQ(box.owner, w->Handle());
    EXPECT_EQ(box.text, route == 4 ? TfrmAnalogOut::kAdatRefused : TfrmAnalogOut::kRouteRefused);
    EXPECT_STREQ(TfrmAnalogOut::kRouteRefused,
                 "Gleichzeitiger Betrieb von ADAT/ADAT Monitoring/ADAT Sync und Digital/Digital Monitoring/Digital "
                 "Sync nicht möglich.");
    // Back on the analog input: checked, focused, its source open and metered again.
    EXPECT_TRUE(Checked(w, 0, 2));
    EXPECT_FALSE(Checked(w, 0, route));
    EXPECT_TRUE(Button(w, 0, 2)->Focused());
    EXPECT_EQ(w->OwnRecord(0).Source, 2);
    EXPECT_EQ(w->MeteredRoute(0), 2);
    EXPECT_EQ(Devices(WIDM_OPEN, false).size(), route == 4 ? 4u : 2u);
    EXPECT_NE(w->SourceHandle(0, 0), 0u);
    EXPECT_NE(w->PollTimer(), 0u);
    EXPECT_TRUE(w->RoutingTimer()->Enabled());
  }
  // The remembered button is the refused one itself (the focus left it while
  // it was not checked): the window goes back to the route it had.
  Refuse(Analog(0), {});
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 0)));
  ASSERT_TRUE(vcl::ui::Focus(Button(w, 0, 3)));
  ASSERT_TRUE(vcl::ui::Focus(w->LinkBox(0)));
  ASSERT_EQ(w->RememberedButton(0), Button(w, 0, 3));
  ASSERT_FALSE(Checked(w, 0, 3));
  Refuse(Analog(0), {1, 3, 4});
  FakeDriver().messages.clear();
  Button(w, 0, 3)->SetChecked(true);
  EXPECT_TRUE(Checked(w, 0, 0));
  EXPECT_FALSE(Checked(w, 0, 3));
  EXPECT_EQ(w->MeteredRoute(0), 0);
  EXPECT_EQ(Devices(WODM_STARTPEAK), (std::vector<UINT>{Analog(0)}));
}

TEST_F(Outputs, ADriverThatRefusesTheWayBackTooLeavesTheWindowOnTheRouteItHad) {
  // The driver refuses every route: the window tries the new one and the way
  // back once each, then shows the route the driver kept, without another
  // try and without a box at the next refreshes.
  Start(1);
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  auto* dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(ana, nullptr);
  ASSERT_NE(dig, nullptr);
  struct Case {
    TOutputWindow* w;
    UINT device;
    int route;
    std::vector<std::string> boxes;
  } cases[] = {{dig, Digital(0), 3, {}},  // first: trying ADAT closes the digital output window
               {ana, Analog(0), 4, {TfrmAnalogOut::kAdatRefused, TfrmAnalogOut::kRouteRefused}},
               {ana, Analog(0), 1, {TfrmAnalogOut::kRouteRefused, TfrmAnalogOut::kRouteRefused}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    ASSERT_TRUE(Checked(c.w, 0, 0));
    ASSERT_TRUE(vcl::ui::Focus(Button(c.w, 0, 0)));
    Refuse(c.device, {0, 1, 2, 3, 4});
    FakeDriver().messages.clear();
    const std::size_t before = boxes.Boxes().size();
    ASSERT_TRUE(vcl::ui::Click(Button(c.w, 0, c.route)));
    std::vector<std::string> shown;
    for (std::size_t i = before; i < boxes.Boxes().size(); ++i) shown.push_back(boxes.Boxes()[i].text);
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(Params(WODM_SETSOURCE).size(), 2u) << "the new route and the way back, once each";
    EXPECT_TRUE(Checked(c.w, 0, 0));
    EXPECT_FALSE(Checked(c.w, 0, c.route));
    EXPECT_EQ(c.w->OwnRecord(0).Source, 0);
    EXPECT_EQ(c.w->MeteredRoute(0), 0);
    EXPECT_EQ(c.w->SourceHandle(0, 0), 0u);
    EXPECT_NE(c.w->PollTimer(), 0u);
    EXPECT_TRUE(c.w->RoutingTimer()->Enabled());
    FakeDriver().messages.clear();
    OneSecond();
    OneSecond();
    EXPECT_TRUE(Sent(WODM_SETSOURCE).empty());
    EXPECT_EQ(boxes.Boxes().size(), before + c.boxes.size());
    Refuse(c.device, {});
  }
}

TEST_F(Outputs, TheRefreshFollowsRoutesChangedElsewhereWithinASecond) {
  Start(2);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->RoutingTimer()->Enabled());
  DriverRoute(Analog(1), {3, 0, 1, 0});
  FakeDriver().messages.clear();
  clock.Advance(std::chrono::milliseconds(999));
  Application->ProcessMessages();
  EXPECT_TRUE(Checked(w, 1, 0));
  OneSecond();
  EXPECT_TRUE(Checked(w, 1, 3));
  EXPECT_EQ(w->RememberedButton(1), Button(w, 1, 3));
  EXPECT_EQ(Devices(WIDM_STARTPEAK, false), (std::vector<UINT>{Digital(1), Digital(1)}));
  EXPECT_EQ(Devices(WODM_STOPPEAK), (std::vector<UINT>{Analog(1)}));
  // The digital input closes the ADAT boxes, as a click would.
  EXPECT_FALSE(program.mixControl->chkAdatOutputs->Enabled());

  // Routes the window has no button for: nothing checked, nothing metered.
  DriverRoute(Analog(1), {9, 0, 1, 0});
  FakeDriver().messages.clear();
  OneSecond();
  for (int route = 0; route <= 4; ++route) EXPECT_FALSE(Checked(w, 1, route)) << route;
  EXPECT_EQ(w->MeteredRoute(1), 9);
  EXPECT_EQ(w->SourceHandle(1, 0), 0u);
  EXPECT_TRUE(Sent(WODM_SETSOURCE).empty());
  FakeDriver().messages.clear();
  clock.Advance(std::chrono::milliseconds(300));
  Application->ProcessMessages();
  EXPECT_EQ(Devices(WODM_GETPEAK), (std::vector<UINT>{Analog(0), Analog(0), Analog(0)}))
      << "only card 1 is polled";
  EXPECT_TRUE(Devices(WIDM_GETPEAK, false).empty());
  // Hiding and showing the meters stops and starts nothing for card 2.
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  EXPECT_EQ(Devices(WODM_STOPPEAK), (std::vector<UINT>{Analog(0)}));
  EXPECT_EQ(Devices(WODM_STARTPEAK), (std::vector<UINT>{Analog(0)}));
  // A known route again.
  DriverRoute(Analog(1), {0, 0, 1, 0});
  OneSecond();
  EXPECT_TRUE(Checked(w, 1, 0));
  EXPECT_EQ(w->MeteredRoute(1), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Outputs, ARefreshAskedForDuringARouteChangeRunsOnceItHasFinished) {
  // A refresh that arrives while a route change runs (the timer, the other
  // window's request, a message box's loop) waits for the change to finish.
  Start(1);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  std::size_t readsDuringTheChange = 0;
  bool timerDuringTheChange = true;
  FakeDriver().decide = [&](const manager::testing::FakeMessage& m) -> DWORD {
    if (m.message == WODM_SETSOURCE) {
      w->RoutingRefresh();
      w->RoutingRefresh();
      readsDuringTheChange = Sent(WODM_GETSOURCE).size();
      timerDuringTheChange = w->RoutingTimer()->Enabled();
    }
    return 0;
  };
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 3)));
  FakeDriver().decide = nullptr;
  EXPECT_EQ(readsDuringTheChange, 0u);
  EXPECT_FALSE(timerDuringTheChange) << "the routing timer stands still during the change";
  EXPECT_TRUE(w->RoutingTimer()->Enabled());
  // Then one refresh: the card's own record and the digital output's, after the change.
  std::vector<UINT> order;
  for (const auto& m : FakeDriver().messages)
    if (m.message == WODM_SETSOURCE || m.message == WODM_GETSOURCE) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WODM_SETSOURCE, WODM_GETSOURCE, WODM_GETSOURCE}));
  EXPECT_TRUE(Checked(w, 0, 3));
  EXPECT_EQ(w->MeteredRoute(0), 3);
}

TEST_F(Outputs, TheAnalogOutputLocksTheDigitalAndAdatRoutes) {
  Start(1);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  auto locked = [&] {
    std::vector<bool> disabled;
    for (int route : {1, 3, 4}) disabled.push_back(!Button(w, 0, route)->Enabled());
    EXPECT_EQ(disabled[0], !w->ChannelGroup(0)->Enabled());
    EXPECT_TRUE(Button(w, 0, 0)->Enabled());
    EXPECT_TRUE(Button(w, 0, 2)->Enabled());
    return disabled == std::vector<bool>{true, true, true};
  };
  struct Case {
    const char* what;
    int ownRoute, analogInCount, digitalRoute;
    bool metersShown, locked;
  } cases[] = {
      {"free", 0, 0, 0, true, false},
      {"the digital output plays the analog input", 0, 0, 2, true, true},
      {"an application records from the analog input", 0, 1, 0, true, true},
      {"the window's own source meter on the analog input", 2, 2, 0, true, false},
      {"its source meter and an application", 2, 3, 0, true, true},
      {"two uses while the window meters nothing", 2, 2, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (w->chkPeakMeter->Checked() != c.metersShown) {
      ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
    }
    DriverRoute(Analog(0), {static_cast<std::uint8_t>(c.ownRoute), 0, 1, static_cast<std::uint8_t>(c.analogInCount)});
    DriverRoute(Digital(0), {static_cast<std::uint8_t>(c.digitalRoute), 0, 1, 0});
    OneSecond();
    EXPECT_EQ(locked(), c.locked);
  }
}

TEST_F(Outputs, EachOutputWindowRefreshesTheOtherAfterARouteChange) {
  Start(1);
  auto* dig = Open<TfrmDigOut>(wkDigitalOutputs);
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(dig, nullptr);
  ASSERT_NE(ana, nullptr);
  ASSERT_TRUE(Button(dig, 0, 2)->Enabled());
  // The analog output plays the digital input: the digital output cannot take the analog input.
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 3)));
  Application->ProcessMessages();  // no timer has run
  EXPECT_FALSE(Button(dig, 0, 2)->Enabled());
  // The digital output plays the analog input: the analog output's digital routes lock at once.
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 0)));
  Application->ProcessMessages();
  ASSERT_TRUE(vcl::ui::Click(Button(dig, 0, 2)));
  Application->ProcessMessages();
  EXPECT_FALSE(Button(ana, 0, 1)->Enabled());
  EXPECT_FALSE(Button(ana, 0, 4)->Enabled());
}

TEST_F(Outputs, DigitalOutputShowsAndWritesTheFormatAsRead) {
  Start(3);
  Answer(true, Digital(0), WODM_GETDIGFORMAT, {0x88});
  Answer(true, Digital(1), WODM_GETDIGFORMAT, {0x80});
  Answer(true, Digital(2), WODM_GETDIGFORMAT, {0x24});  // consumer with other bits set
  auto* w = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(w, nullptr);
  struct Shown {
    bool professional, audio, audioEnabled;
    DWORD written;
  } expected[] = {{true, true, true, 0x88}, {true, false, true, 0x80}, {false, true, false, 0x20}};
  std::vector<DWORD> written;
  for (const auto& m : Sent(WODM_SETDIGFORMAT)) written.push_back(static_cast<DWORD>(m.param1));
  ASSERT_EQ(written.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(w->FormatButton(c, true)->Checked(), expected[c].professional);
    EXPECT_EQ(w->FormatButton(c, false)->Checked(), !expected[c].professional);
    EXPECT_EQ(w->AudioBox(c)->Checked(), expected[c].audio);
    EXPECT_EQ(w->AudioBox(c)->Enabled(), expected[c].audioEnabled);
    EXPECT_EQ(written[static_cast<std::size_t>(c)], expected[c].written);
  }
  // Audio off and on in AES/EBU; S/PDIF and back keeps what Audio showed.
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->AudioBox(0)));
  ASSERT_TRUE(vcl::ui::Click(w->AudioBox(0)));
  ASSERT_TRUE(vcl::ui::Click(w->AudioBox(0)));
  ASSERT_TRUE(vcl::ui::Click(w->FormatButton(0, false)));
  EXPECT_TRUE(w->AudioBox(0)->Checked());
  EXPECT_FALSE(w->AudioBox(0)->Enabled());
  EXPECT_FALSE(vcl::ui::Click(w->AudioBox(0))) << "greyed";
  ASSERT_TRUE(vcl::ui::Click(w->FormatButton(0, true)));
  EXPECT_FALSE(w->AudioBox(0)->Checked());
  EXPECT_EQ(Params(WODM_SETDIGFORMAT), (std::vector<DWORD>{0x80, 0x88, 0x80, 0x20, 0x80}));
  for (const auto& m : Sent(WODM_SETDIGFORMAT)) EXPECT_EQ(m.instance, opened[0]);
}

TEST_F(Outputs, DigitalOutputGoesBackSilentlyAndLocksTheAnalogInput) {
  Start(1);
  auto* w = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 1)));  // the analog output's signal
  ASSERT_EQ(w->MeteredRoute(0), 1);
  Refuse(Digital(0), {3});
  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(Button(w, 0, 3)));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(Checked(w, 0, 1));
  EXPECT_TRUE(Button(w, 0, 1)->Focused());
  EXPECT_EQ(w->MeteredRoute(0), 1);
  EXPECT_EQ(Params(WODM_SETSOURCE), (std::vector<DWORD>{OutputSource{3, 0, 0, 0}.Value(), OutputSource{1, 0, 0, 0}.Value()}))
      << "the refused route, then the way back";
  Refuse(Digital(0), {});
  // The analog output plays ADAT: the analog input is locked; back on the program it is free within a second.
  DriverRoute(Analog(0), {4, 0, 1, 0});
  OneSecond();
  EXPECT_FALSE(Button(w, 0, 2)->Enabled());
  DriverRoute(Analog(0), {0, 0, 1, 0});
  OneSecond();
  EXPECT_TRUE(Button(w, 0, 2)->Enabled());
  // A digital route the window has no button for.
  DriverRoute(Digital(0), {4, 0, 0, 0});
  OneSecond();
  for (int route = 0; route <= 3; ++route) EXPECT_FALSE(Checked(w, 0, route));
  EXPECT_EQ(w->SourceHandle(0, 0), 0u);
}

TEST_F(Outputs, SectionsAndEachCardsLinkBoxAreKeptForTheNextOpening) {
  Start(2);
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  auto* dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(ana, nullptr);
  ASSERT_NE(dig, nullptr);
  const int anaHeight = ana->Height(), digHeight = dig->Height();
  const int anaUpper = ana->UpperSection->Height(), digUpper = dig->UpperSection->Height();
  ASSERT_TRUE(vcl::ui::Click(ana->LinkBox(1)));
  ASSERT_TRUE(vcl::ui::Click(ana->chkUpper));
  ASSERT_TRUE(vcl::ui::Click(dig->chkUpper));
  for (WindowKind kind : {wkAnalogOutputs, wkDigitalOutputs}) Close(kind);
  Application->ProcessMessages();
  ASSERT_EQ(program.mixControl->windows[wkAnalogOutputs], nullptr);
  std::stringstream file;
  file << std::ifstream(WindowsDirectory() + "/Nuvrelmix.ini").rdbuf();
  const std::string state = file.str();
  const std::size_t analog = state.find("[Analog Output]"), digital = state.find("[Digital Output]");
  ASSERT_NE(analog, std::string::npos) << state;
  ASSERT_NE(digital, std::string::npos) << state;
  const std::string analogKeys = state.substr(analog, digital > analog ? digital - analog : std::string::npos);
  for (const char* key : {"chkLink12=1", "chkLink34=0", "chkPlaybackSel=0", "chkPeakMeter=1"})
    EXPECT_NE(analogKeys.find(key), std::string::npos) << key << " in " << state;
  EXPECT_NE(state.find("chkPlaybackSel=0", digital), std::string::npos) << state;

  FakeDriver().messages.clear();
  ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(ana, nullptr);
  ASSERT_NE(dig, nullptr);
  EXPECT_TRUE(ana->LinkBox(0)->Checked());
  EXPECT_FALSE(ana->LinkBox(1)->Checked());
  EXPECT_FALSE(ana->UpperSection->Visible());
  EXPECT_FALSE(dig->UpperSection->Visible());
  EXPECT_EQ(ana->Height(), anaHeight - anaUpper);
  EXPECT_EQ(dig->Height(), digHeight - digUpper);
  EXPECT_TRUE(Sent(WODM_SETVOLUME).empty()) << "restoring the link boxes moves no fader";
  // Card 2's faders are no longer linked.
  Drag(ana->Faders(1)[0], 20);
  EXPECT_GT(ana->Faders(1)[0]->Position(), 0);
  EXPECT_EQ(ana->Faders(1)[1]->Position(), 0);
}

TEST_F(Outputs, BlocksThatCannotBeHadLeaveTheWindowNotReady) {
  Start(1);
  // The analog output's creation takes the peak, volume and mute blocks; the third fails.
  wow32::testing::FailNthAllocation(3);
  vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs));
  EXPECT_EQ(program.mixControl->windows[wkAnalogOutputs], nullptr);
  EXPECT_FALSE(program.mixControl->chkAnalogOutputs->Checked());
  // A record block of the first show: shown, but nothing read and nothing metered.
  wow32::testing::FailNthAllocation(4);
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Ready());
  EXPECT_FALSE(w->MeteringRunning());
  EXPECT_TRUE(Sent(WODM_GETSOURCE).empty());
  EXPECT_FALSE(w->RoutingTimer()->Enabled());
}
