// The manager's windows through the Qt presentation, offscreen: rendered to
// PNG files under the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Adatout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "manager/tests/window_screenshots.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;

namespace {

// Drives the whole program against fake cards and saves pictures of its windows; few checks are
// made, since a person judges the result. A test calls Start with a card count, opens windows by
// clicking their boxes in the launcher, and gives the meters levels before saving. Start can run
// again within one test only after TearDown and a reset of the fake driver.
class ManagerScreenshots : public ::testing::Test {
 protected:
  void Start(int cards) {
    for (int c = 0; c < cards; ++c) manager::testing::AddCard(c);
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
  }
  // AdatWindows also calls this at the end of each pass, so after its last pass Destroy runs a
  // second time.
  void TearDown() override { program.Destroy(); }
  void Save(vcl::TForm* form, const std::string& name) { manager::testing::SaveScreenshot(form, name); }
  // Levels of a moving signal, so that every meter shows something different.
  static void Light(TIOWindow* w) {
    int i = 0;
    // The first meters get 1000, 3477 and 5954; the fourteenth wraps round to 1201, as 13 * 2477 =
    // 32201 leaves 201.
    for (auto* m : w->Meters()) m->SetLevel(1000 + (i++ * 2477) % 32000);
  }

  manager::testing::FakeMachine machine;
  manager::testing::ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;
};

}  // namespace

TEST_F(ManagerScreenshots, MixerControlWindowAndAboutBox) {
  Start(1);
  program.aboutBox->Show();
  Save(program.mixControl, "manager-mixer-control");
  Save(program.aboutBox, "manager-about");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ManagerScreenshots, AdatWindows) {
  for (int cards : {1, 4}) {
    Start(cards);
    vcl::ui::Click(program.mixControl->Box(wkAdatInputs));
    auto* in = program.mixControl->Window<TfrmAdatInp>(wkAdatInputs);
    // The click's result is not checked, so a window that failed to open is caught here, before it
    // is used.
    ASSERT_NE(in, nullptr);
    vcl::ui::ResizeWindow(in, in->Kind().MaxWidth(cards), in->Height());
    Light(in);
    Save(in, "manager-adat-inputs-" + std::to_string(cards) + "-cards");
    if (cards == 4) {
      vcl::ui::Click(program.mixControl->Box(wkAdatOutputs));
      auto* out = program.mixControl->Window<TfrmAdatOut>(wkAdatOutputs);
      ASSERT_NE(out, nullptr);
      Light(out);
      Save(out, "manager-adat-outputs-4-cards-scrollable");
      // Clicked after the first picture, so that the same window is saved in both states.
      vcl::ui::Click(out->chkPeakMeter);
      Save(out, "manager-adat-outputs-meters-hidden");
    }
    TearDown();
    // Emptied only once the program is gone, so that the pass with four cards starts from a
    // default driver.
    manager::testing::FakeDriver() = {};
  }
}
