// The analog and digital input windows through the Qt presentation,
// offscreen: one and two cards, sections shown and hidden, rendered to PNG
// files under the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/messages.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Ainp.h"
#include "manager/iowindows/Dinp.h"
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
using manager::testing::SaveSections;

namespace {

class InputScreenshots : public ::testing::Test {
 protected:
  void Start(int cards) {
    FakeDriver() = {};
    for (int c = 0; c < cards; ++c) {
      manager::testing::AddCard(c);
      // Card 1 monitors on the analog output while recording, locked at
      // 48 kHz on the optical input; card 2 has no lock and an electrical
      // connector, monitoring on the digital output during punch recordings.
      DWORD setup = c == 0 ? InputSetup{1, 1, 1, 0}.Value() : InputSetup{2, 2, 2, 0}.Value();
      for (UINT device : {static_cast<UINT>(c * 6), static_cast<UINT>(c * 6 + 1)})
        FakeDriver().answers[{false, device, WIDM_GETINPUTSETUP}] = {setup};
      FakeDriver().answers[{false, static_cast<UINT>(c * 6 + 1), WIDM_GETINPUTRATE}] = {c == 0 ? 48000u : 0u};
    }
    components::RegisterComponentClasses();
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
  }
  void TearDown() override { program.Destroy(); }
  template <typename T>
  T* Open(WindowKind kind) {
    vcl::ui::Click(program.mixControl->Box(kind));
    auto* w = program.mixControl->Window<T>(kind);
    if (w != nullptr) vcl::ui::ResizeWindow(w, w->Kind().MaxWidth(w->Cards()), w->Height());
    return w;
  }
  manager::testing::FakeMachine machine;
  manager::testing::ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;
};

}  // namespace

TEST_F(InputScreenshots, AnalogAndDigitalInputWindows) {
  for (int cards : {1, 2}) {
    Start(cards);
    std::string suffix = "-" + std::to_string(cards) + (cards == 1 ? "-card" : "-cards");
    auto* analog = Open<TfrmAnalogInp>(wkAnalogInputs);
    ASSERT_NE(analog, nullptr);
    LightMeters(analog);
    SaveSections(analog, "manager-analog-input" + suffix);
    manager::testing::ExpectCardHeaders(analog, true);
    auto* digital = Open<TfrmDigInp>(wkDigitalInputs);
    ASSERT_NE(digital, nullptr);
    // One refresh: the first card's rate, the second card's "No Lock".
    clock.Advance(std::chrono::milliseconds(1000));
    vcl::Application->ProcessMessages();
    EXPECT_EQ(digital->RateLabel(0)->Caption(), "48000 Hz");
    if (cards == 2) {
      EXPECT_EQ(digital->RateLabel(1)->Caption(), "No Lock");
    }
    LightMeters(digital);
    SaveSections(digital, "manager-digital-input" + suffix);
    manager::testing::ExpectCardHeaders(digital, true);
    EXPECT_TRUE(boxes.Boxes().empty());
    TearDown();
  }
}
