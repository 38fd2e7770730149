// The analog and digital output windows on the virtual card, in-process:
// what the windows set is what `zentam-card show` reports, what zentam-card
// changes (routes, held devices, signals) shows in the windows within a
// second, and the card's own exclusion rules refuse what the windows lock.
// The card's clock and the windows' timers stand still until the test moves them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/driver/messages.h"
#include "manager/driver/records.h"
#include "manager/iowindows/Ainp.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/Dout.h"
#include "manager/iowindows/fadervolume.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_card.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/driver.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

class OutputsOnCard : public manager::testing::WindowsOnCard {
 protected:
  OutputsOnCard() : WindowsOnCard("outputs", 1) {}
  // One field of an output of card 1 as `zentam-card --json show` reports it.
  static std::string Show(const std::string& output, const std::string& field) {
    std::string json = Tool({"--json", "show"});
    std::size_t at = json.find("\"" + output + "\"");
    at = json.find("\"" + field + "\":", at);
    if (at == std::string::npos) return "?";
    at += field.size() + 3;
    std::size_t end = json.find_first_of(",}", at);
    std::string value = json.substr(at, end - at);
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  // One second of the card and of the windows: the routing refresh runs.
  void OneSecond() {
    card_ms_ += 1000;
    Tool({"clock", std::to_string(card_ms_)});
    clock.Advance(std::chrono::milliseconds(1000));
    Application->ProcessMessages();
  }
  static vcl::TRadioButton* Button(TOutputWindow* w, int card, int route) {
    for (auto* b : w->RouteButtons(card))
      if (b->Tag() == route) return b;
    return nullptr;
  }

  int card_ms_ = 1000;
};

}  // namespace

TEST_F(OutputsOnCard, WhatTheWindowsSetIsWhatTheCardReports) {
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(ana, nullptr);
  EXPECT_EQ(ana->Faders(0)[0]->Position(), 254) << "the card comes up at full volume";
  // A linked drag down to position 70.
  auto* knob = ana->Faders(0)[0]->Knob();
  vcl::ui::MouseDown(knob, 9, 13);
  vcl::ui::MouseMove(knob, 9, 13 + (109 - 30));
  vcl::ui::MouseUp(knob, 9, 13 + (109 - 30));
  ASSERT_EQ(ana->Faders(0)[1]->Position(), 70);
  const auto v70 = static_cast<std::uint16_t>(FaderVolume(70));
  EXPECT_EQ(Show("analogOut", "volume"), std::to_string(VolumeWord(v70, v70)));
  ASSERT_TRUE(vcl::ui::Click(ana->MuteButton(0, 1)));
  EXPECT_EQ(Show("analogOut", "mute"), std::to_string(MutePair(false, true)));
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 4)));
  ASSERT_TRUE(vcl::ui::Click(ana->ChannelButton(0, 1, 5)));
  EXPECT_EQ(Show("analogOut", "source"), "adat");
  EXPECT_EQ(Show("analogOut", "adatRight"), "6");
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 2)));
  EXPECT_EQ(Show("analogOut", "source"), "analog-in");

  auto* dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(dig, nullptr);
  ASSERT_TRUE(vcl::ui::Click(dig->FormatButton(0, true)));
  EXPECT_EQ(Show("digitalOut", "format"), "136") << "AES/EBU with the audio flag ticked since S/PDIF";
  ASSERT_TRUE(vcl::ui::Click(dig->AudioBox(0)));
  EXPECT_EQ(Show("digitalOut", "format"), "128");
  ASSERT_TRUE(vcl::ui::Click(Button(dig, 0, 1)));
  EXPECT_EQ(Show("digitalOut", "source"), "analog-out");
  EXPECT_TRUE(boxes.Boxes().empty());

  // Reopened, the windows show what the card holds.
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs)));
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkDigitalOutputs)));
  Tool({"format", "1", "professional+audio"});
  ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  dig = Open<TfrmDigOut>(wkDigitalOutputs);
  EXPECT_EQ(ana->Faders(0)[0]->Position(), 70);
  EXPECT_TRUE(ana->MuteButton(0, 1)->Down());
  EXPECT_TRUE(Button(ana, 0, 2)->Checked());
  EXPECT_TRUE(dig->FormatButton(0, true)->Checked());
  EXPECT_TRUE(dig->AudioBox(0)->Checked());
  EXPECT_TRUE(Button(dig, 0, 1)->Checked());
}

TEST_F(OutputsOnCard, ARouteChangedWithTheToolShowsWithinASecondAndTheMetersFollow) {
  Tool({"signal", "1", "in", "analog", "pattern", "--period", "700"});
  Tool({"signal", "1", "out", "analog", "silence"});
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(ana, nullptr);
  OneSecond();
  EXPECT_EQ(ana->Meters()[0]->Level(), 0) << "the program plays silence";
  Tool({"route", "1", "analog", "analog-in"});
  OneSecond();
  EXPECT_TRUE(Button(ana, 0, 2)->Checked());
  EXPECT_EQ(ana->MeteredRoute(0), 2);
  OneSecond();
  EXPECT_GT(ana->Meters()[0]->Level(), 0) << "the analog input's pattern";
  EXPECT_GT(ana->Meters()[1]->Level(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(OutputsOnCard, TheCardsRulesLockAndRefuseWhatTheWindowsOffer) {
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  auto* dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(ana, nullptr);
  ASSERT_NE(dig, nullptr);
  // The digital output plays the analog input: the analog output's digital and ADAT routes lock.
  Tool({"route", "1", "digital", "analog-in"});
  OneSecond();
  EXPECT_TRUE(Button(dig, 0, 2)->Checked());
  EXPECT_FALSE(Button(ana, 0, 1)->Enabled());
  EXPECT_FALSE(Button(ana, 0, 4)->Enabled());
  EXPECT_FALSE(ana->ChannelGroup(0)->Enabled());
  ASSERT_TRUE(vcl::ui::Click(Button(dig, 0, 0)));
  Application->ProcessMessages();
  EXPECT_TRUE(Button(ana, 0, 1)->Enabled());

  // The analog output meters its own source on the analog input: that is no lock;
  // an application recording from the input is one.
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 2)));
  OneSecond();
  EXPECT_EQ(ana->OwnRecord(0).AnalogInCount, 2);
  EXPECT_TRUE(Button(ana, 0, 3)->Enabled());
  Tool({"hold", "1", "in", "analog"});
  OneSecond();
  EXPECT_FALSE(Button(ana, 0, 3)->Enabled());
  Tool({"release", "1", "in", "analog"});
  OneSecond();
  EXPECT_TRUE(Button(ana, 0, 3)->Enabled());
  // An input window's meter on the analog input is no use of it either.
  ControlHandle inputMeter = 0;
  OpenControlHandle(program.cards, false, nullptr, DeviceSlot(0, kKindAnalog), inputMeter);
  SendDriverMessage(false, inputMeter, WIDM_STARTPEAK, 0);
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 0)));
  OneSecond();
  EXPECT_EQ(ana->OwnRecord(0).AnalogInCount, 0);
  EXPECT_TRUE(Button(ana, 0, 4)->Enabled());
  CloseControlHandles(false, 1, std::span<ControlHandle>(&inputMeter, 1));

  // An application plays on the analog output: no ADAT monitoring, with the box, back to the program.
  Tool({"hold", "1", "out", "analog"});
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 4)));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Zentam Fehler");
  EXPECT_EQ(boxes.Boxes()[0].text, TfrmAnalogOut::kAdatRefused);
  EXPECT_TRUE(Button(ana, 0, 0)->Checked());
  EXPECT_EQ(Show("analogOut", "source"), "program");
  EXPECT_EQ(ana->MeteredRoute(0), 0);
  // Trying ADAT closed the digital windows; the way back freed their boxes.
  EXPECT_EQ(program.mixControl->windows[wkDigitalOutputs], nullptr);
  ASSERT_TRUE(program.mixControl->chkDigitalOutputs->Enabled());
  dig = Open<TfrmDigOut>(wkDigitalOutputs);
  ASSERT_NE(dig, nullptr);
  // An application uses an ADAT device: the digital output cannot play the digital input; silently back.
  Tool({"hold", "1", "in", "adat1-2"});
  ASSERT_TRUE(vcl::ui::Click(Button(dig, 0, 3)));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(Button(dig, 0, 0)->Checked());
  EXPECT_EQ(Show("digitalOut", "source"), "program");
}

TEST_F(OutputsOnCard, TheAnalogInputWindowBesideTheAnalogOutputLocksNoRoute) {
  // The analog input window meters the input on its own handle; the analog
  // output then plays and meters the same input. Neither is an application
  // using the input, so every route stays open, and the card takes them.
  auto* input = Open<TfrmAnalogInp>(wkAnalogInputs);
  auto* ana = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(ana, nullptr);
  ASSERT_TRUE(input->MeteringRunning());
  auto routesOpen = [&] {
    for (int route : {1, 3, 4})
      if (!Button(ana, 0, route)->Enabled()) return false;
    return ana->ChannelGroup(0)->Enabled();
  };
  OneSecond();
  EXPECT_EQ(ana->OwnRecord(0).AnalogInCount, 0);
  EXPECT_TRUE(routesOpen());
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 2)));
  OneSecond();
  EXPECT_EQ(ana->OwnRecord(0).AnalogInCount, 2) << "the output's two source meters";
  EXPECT_TRUE(routesOpen());
  ASSERT_TRUE(vcl::ui::Click(Button(ana, 0, 3)));
  EXPECT_EQ(Show("analogOut", "source"), "digital-in");
  OneSecond();
  EXPECT_EQ(ana->OwnRecord(0).AnalogInCount, 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}
