// The manager's meters showing the computer's real audio: a private
// PulseAudio daemon plays eight tones at falling levels on the eight channels
// of one output, the virtual card's four ADAT input pairs hear that output's
// monitor, and the ADAT input window meters them on its own road (control
// handles, LevelPoll, peak messages), rendered to
// build/screenshots/sound-server-adat-inputs.png for a person to look at.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tests/pulse_server.h"
#include "card/tool/commands.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "qt/session.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/driver.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;

namespace {

// Sink volumes of the eight channels, 100 % down to 30 %: the tone's 0.5 of
// full scale times the cube of the volume.
constexpr int kVolumePercent[8] = {100, 90, 80, 70, 60, 50, 40, 30};

std::vector<std::string> EightTones() {
  std::vector<std::string> script = {
      "load-module module-null-sink sink_name=adat channels=8 "
      "channel_map=aux0,aux1,aux2,aux3,aux4,aux5,aux6,aux7"};
  for (int c = 0; c < 8; ++c) {
    const std::string ch = "ch" + std::to_string(c + 1);
    script.push_back("load-module module-remap-sink sink_name=" + ch + " master=adat channels=1 master_channel_map=aux" +
                     std::to_string(c) + " channel_map=mono remix=no");
    script.push_back("load-module module-sine sink=" + ch + " frequency=" + std::to_string(440 + 110 * c));
    script.push_back("set-sink-volume " + ch + " " + std::to_string(65536 * kVolumePercent[c] / 100));
  }
  return script;
}

int Expected(int channel) {
  const double v = kVolumePercent[channel] / 100.0;
  return static_cast<int>(std::lround(0.5 * v * v * v * 32767));
}

}  // namespace

TEST(SoundServerMeters, AdatInputWindowShowsEightChannelsOfTheSoundServer) {
  cardtest::PulseServer server(EightTones());
  card::RegisterDriverModule();
  card::Install();
  winmm::UnloadDriversForTesting();
  for (int pair = 0; pair < 4; ++pair) {
    const std::string channels = std::to_string(2 * pair + 1) + "," + std::to_string(2 * pair + 2);
    auto r = card::tool::RunCommand(
        {"signal", "1", "in", "adat" + std::to_string(2 * pair + 1) + "-" + std::to_string(2 * pair + 2), "pulse",
         "adat.monitor", "--channels", channels});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find("hears"), std::string::npos) << r.out;
  }
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;  // the window's timers; the card's clock runs, as the sound server does
  manager::testing::ProgramWindows program;
  ClearWindowFactories();
  RegisterIoWindows();
  program.Create();
  program.ShowLauncher();
  ASSERT_TRUE(vcl::ui::Click(MixControlWnd->Box(wkAdatInputs)));
  auto* w = MixControlWnd->Window<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Meters().size(), 8u);

  // Poll as the window does until every meter carries its tone (bounded).
  auto near = [](int level, int expected) { return std::abs(level - expected) <= expected / 50 + 1; };
  auto arrived = [&] {
    for (int c = 0; c < 8; ++c)
      if (!near(w->Meters()[static_cast<std::size_t>(c)]->Level(), Expected(c))) return false;
    return true;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Advance(std::chrono::milliseconds(100));
    vcl::Application->ProcessMessages();
  } while (!arrived() && std::chrono::steady_clock::now() < deadline);
  for (int c = 0; c < 8; ++c)
    EXPECT_TRUE(near(w->Meters()[static_cast<std::size_t>(c)]->Level(), Expected(c)))
        << "channel " << c + 1 << ": " << w->Meters()[static_cast<std::size_t>(c)]->Level() << " instead of "
        << Expected(c);
  for (int c = 1; c < 8; ++c)
    EXPECT_LE(w->Meters()[static_cast<std::size_t>(c)]->PeakIndex(),
              w->Meters()[static_cast<std::size_t>(c - 1)]->PeakIndex())
        << "a quieter channel lights no more segments";

  const std::string file = std::string(NUVREL_SCREENSHOT_DIR) + "/sound-server-adat-inputs.png";
  qt::SaveScreenshot(w, file);
  EXPECT_GT(std::filesystem::file_size(file), 500u);
  ASSERT_TRUE(vcl::ui::Click(MixControlWnd->Box(wkAdatInputs)));
  EXPECT_TRUE(boxes.Boxes().empty());
  program.Destroy();
  ClearWindowFactories();
  winmm::UnloadDriversForTesting();
}
