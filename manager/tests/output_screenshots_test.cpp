// The analog and digital output windows through the Qt presentation,
// offscreen, with one and with two cards, sections shown and hidden: faders,
// mute and link, the scales with the infinity sign and the corners of the link
// box, the route and format buttons. Rendered to build/screenshots for a
// person to look at.
#include <gtest/gtest.h>

#include <string>

#include "manager/driver/messages.h"
#include "manager/driver/records.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/Dout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "manager/tests/card_headers.h"
#include "manager/tests/window_screenshots.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using manager::testing::FakeDriver;
using manager::testing::LightMeters;
using manager::testing::SaveScreenshot;
using manager::testing::SaveSections;

namespace {

constexpr UINT AnalogOut(int card) { return static_cast<UINT>(card * 6); }
constexpr UINT DigitalOut(int card) { return static_cast<UINT>(card * 6 + 1); }

class OutputScreenshots : public ::testing::Test {
 protected:
  void Start(int cards) {
    for (int c = 0; c < cards; ++c) manager::testing::AddCard(c);
    auto& answers = FakeDriver().answers;
    // Card 1 plays the program at two volumes, left muted, S/PDIF; card 2
    // plays ADAT channels 3 and 6, AES/EBU with audio.
    answers[{true, AnalogOut(0), WODM_GETVOLUME}] = {VolumeWord(60000, 52000)};
    answers[{true, AnalogOut(0), WODM_GETMUTE}] = {MutePair(true, false)};
    answers[{true, DigitalOut(0), WODM_GETDIGFORMAT}] = {0x20};
    answers[{true, AnalogOut(1), WODM_GETVOLUME}] = {VolumeWord(45000, 45000)};
    answers[{true, AnalogOut(1), WODM_GETSOURCE}] = {OutputSource{4, 2, 5, 0}.Value()};
    answers[{true, DigitalOut(1), WODM_GETDIGFORMAT}] = {0x88};
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
  }
  void TearDown() override { program.Destroy(); }
  manager::testing::FakeMachine machine;
  manager::testing::ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;
};

}  // namespace

TEST_F(OutputScreenshots, AnalogAndDigitalOutputWithOneAndTwoCards) {
  for (int cards : {1, 2}) {
    Start(cards);
    const std::string suffix = "-" + std::to_string(cards) + (cards == 1 ? "-card" : "-cards");
    ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkDigitalOutputs)));
    auto* dig = program.mixControl->Window<TfrmDigOut>(wkDigitalOutputs);
    ASSERT_NE(dig, nullptr);
    vcl::ui::ResizeWindow(dig, dig->Kind().MaxWidth(cards), dig->Height());
    LightMeters(dig);
    SaveSections(dig, "manager-digital-output" + suffix);
    manager::testing::ExpectCardHeaders(dig, false);

    ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs)));
    auto* ana = program.mixControl->Window<TfrmAnalogOut>(wkAnalogOutputs);
    ASSERT_NE(ana, nullptr);
    vcl::ui::ResizeWindow(ana, ana->Kind().MaxWidth(cards), ana->Height());
    LightMeters(ana);
    SaveSections(ana, "manager-analog-output" + suffix);
    manager::testing::ExpectCardHeaders(ana, false);
    if (cards == 2) {
      // The second card plays ADAT: the launcher closed and locked the digital windows.
      EXPECT_FALSE(program.mixControl->chkDigitalOutputs->Enabled());
      SaveScreenshot(program.mixControl, "manager-mixer-control-adat-route");
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    TearDown();
    FakeDriver() = {};
  }
}
