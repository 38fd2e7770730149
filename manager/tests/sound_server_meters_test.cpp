// The manager's meters showing the computer's real audio through a private
// sound server (PulseAudio, and PipeWire with pipewire-pulse: the same
// assertions on both), each window metering on its own road (control handles,
// LevelPoll, peak messages):
// - eight tones at falling levels on the eight channels of one output, heard
//   by the virtual card's four ADAT input pairs, in the ADAT input window;
// - one tone played on the card's analog output, in the analog output window,
//   whose right fader turns that side down on the card.
// Rendered to build/screenshots/sound-server-*.png for a person to look at
// (PipeWire's with "-pipewire" at the end).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/sink_volume.h"
#include "card/tests/sound_server.h"
#include "card/tool/commands.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/fadervolume.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "manager/tests/window_screenshots.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/driver.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using manager::testing::SaveScreenshot;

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

bool Near(int level, int expected) { return std::abs(level - expected) <= expected / 50 + 1; }

// The windows' timers run on the test clock; the card's clock runs, as the
// sound server does. Polls as a window does until `arrived` holds (bounded).
template <typename Arrived>
void PollUntil(winmm::testing::TestClock& clock, Arrived arrived) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Advance(std::chrono::milliseconds(100));
    vcl::Application->ProcessMessages();
  } while (!arrived() && std::chrono::steady_clock::now() < deadline);
}

// The sound server and the virtual card of one test, and the program's windows.
class SoundServerMeters : public ::testing::TestWithParam<cardtest::ServerKind> {
 protected:
  // Starts a sound server with `script`, installs the card, gives it the
  // signals (zentam-card arguments after "signal"), each of which must hear
  // its source, and shows the launcher.
  void Start(std::vector<std::string> script, const std::vector<std::vector<std::string>>& signals) {
    server.emplace(GetParam(), std::move(script));
    card::RegisterDriverModule();
    card::Install();
    winmm::UnloadDriversForTesting();
    // The card as it comes up, whatever a test before this one in the process did to it.
    ASSERT_EQ(card::tool::RunCommand({"reset", "1"}).exitCode, 0);
    for (std::vector<std::string> args : signals) {
      args.insert(args.begin(), "signal");
      auto r = card::tool::RunCommand(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      ASSERT_NE(r.out.find("hears"), std::string::npos) << r.out;
    }
    ClearWindowFactories();
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
  }
  void TearDown() override {
    if (server) {
      EXPECT_EQ(server->Trouble(), "") << "the sound server must outlive the meters";
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    program.Destroy();
    ClearWindowFactories();
    winmm::UnloadDriversForTesting();
  }
  template <typename T>
  T* Open(WindowKind kind) {
    EXPECT_TRUE(vcl::ui::Click(program.mixControl->Box(kind)));
    return program.mixControl->Window<T>(kind);
  }

  // The screenshot's name: PulseAudio's as it always was, PipeWire's marked.
  std::string Shot(const std::string& name) const {
    return GetParam() == cardtest::ServerKind::pulseaudio ? name : name + "-pipewire";
  }

  std::optional<cardtest::SoundServer> server;  // goes last
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;  // the windows' timers; the card's clock runs, as the sound server does
  manager::testing::ProgramWindows program;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerMeters,
                         ::testing::Values(cardtest::ServerKind::pulseaudio, cardtest::ServerKind::pipewire),
                         [](const auto& info) { return std::string(cardtest::ServerName(info.param)); });

TEST_P(SoundServerMeters, AdatInputWindowShowsEightChannelsOfTheSoundServer) {
  std::vector<std::vector<std::string>> signals;
  for (int pair = 0; pair < 4; ++pair)
    signals.push_back({"1", "in", "adat" + std::to_string(2 * pair + 1) + "-" + std::to_string(2 * pair + 2), "pulse",
                       "adat.monitor", "--channels", std::to_string(2 * pair + 1) + "," + std::to_string(2 * pair + 2)});
  Start(EightTones(), signals);
  auto* w = Open<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Meters().size(), 8u);

  PollUntil(clock, [&] {
    for (int c = 0; c < 8; ++c)
      if (!Near(w->Meters()[static_cast<std::size_t>(c)]->Level(), Expected(c))) return false;
    return true;
  });
  for (int c = 0; c < 8; ++c)
    EXPECT_TRUE(Near(w->Meters()[static_cast<std::size_t>(c)]->Level(), Expected(c)))
        << "channel " << c + 1 << ": " << w->Meters()[static_cast<std::size_t>(c)]->Level() << " instead of "
        << Expected(c);
  for (int c = 1; c < 8; ++c)
    EXPECT_LE(w->Meters()[static_cast<std::size_t>(c)]->PeakIndex(),
              w->Meters()[static_cast<std::size_t>(c - 1)]->PeakIndex())
        << "a quieter channel lights no more segments";

  SaveScreenshot(w, Shot("sound-server-adat-inputs"));
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAdatInputs)));
}

TEST_P(SoundServerMeters, AnalogOutputWindowShowsATonePlayedThroughTheSoundServer) {
  // A tone at half of full scale on both channels of one output.
  Start({"load-module module-null-sink sink_name=tone", "load-module module-sine sink=tone frequency=440"},
        {{"1", "out", "analog", "pulse", "tone.monitor"}});
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->MeteredRoute(0), TOutputWindow::kRouteProgram) << "the meters follow what the program plays";

  // Unlinked, the right fader goes most of the way down; the left stays at full volume. (The
  // window comes up linked, as a new machine has it, or as a test before left it.)
  if (w->LinkBox(0)->Checked()) {
    ASSERT_TRUE(vcl::ui::Click(w->LinkBox(0)));
  }
  ASSERT_FALSE(w->LinkBox(0)->Checked());
  components::TSlider* right = w->Faders(0)[1];
  ASSERT_EQ(right->Position(), 254);
  vcl::ui::MouseDown(right->Knob(), 9, 13);
  vcl::ui::MouseMove(right->Knob(), 9, 13 + 105);
  vcl::ui::MouseUp(right->Knob(), 9, 13 + 105);
  ASSERT_LT(right->Position(), 20);
  const int tone = 16384;
  const int turnedDown = static_cast<int>(static_cast<std::int64_t>(tone) * FaderVolume(right->Position()) / 65535);
  components::TLevelMeter* leftMeter = w->Meters()[0];
  components::TLevelMeter* rightMeter = w->Meters()[1];
  PollUntil(clock, [&] { return Near(leftMeter->Level(), tone) && Near(rightMeter->Level(), turnedDown); });
  EXPECT_TRUE(Near(leftMeter->Level(), tone)) << leftMeter->Level() << " instead of " << tone;
  EXPECT_TRUE(Near(rightMeter->Level(), turnedDown)) << rightMeter->Level() << " instead of " << turnedDown;
  EXPECT_LT(rightMeter->PeakIndex(), leftMeter->PeakIndex()) << "the quieter side lights fewer segments";

  vcl::ui::ResizeWindow(w, w->Kind().MaxWidth(w->Cards()), w->Height());
  SaveScreenshot(w, Shot("sound-server-analog-output"));
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs)));
}

// The analog output bound to a sink of the sound server: the window shows the
// sink's volume without changing it, and its faders and mute buttons set it.
TEST_P(SoundServerMeters, AnalogOutputFadersAndMutesActOnTheBoundSink) {
  Start({"load-module module-null-sink sink_name=tone", "load-module module-sine sink=tone frequency=440",
         "set-sink-volume tone 40000"},
        {});
  auto bound = card::tool::RunCommand({"bind", "1", "analog-out", "tone"});
  ASSERT_EQ(bound.exitCode, 0) << bound.err;
  const std::string before = server->Pactl("get-sink-volume tone");
  auto* w = Open<TfrmAnalogOut>(wkAnalogOutputs);
  ASSERT_NE(w, nullptr);
  components::TSlider* left = w->Faders(0)[0];
  components::TSlider* right = w->Faders(0)[1];
  const int shown = FaderPosition(card::CardVolume(40000), left->Min(), left->Max());
  EXPECT_EQ(left->Position(), shown);
  EXPECT_EQ(right->Position(), shown);
  EXPECT_EQ(server->Pactl("get-sink-volume tone"), before) << "opening the window leaves the sink alone";

  if (w->LinkBox(0)->Checked()) {
    ASSERT_TRUE(vcl::ui::Click(w->LinkBox(0)));
  }
  vcl::ui::MouseDown(right->Knob(), 9, 13);
  vcl::ui::MouseMove(right->Knob(), 9, 13 + 60);
  vcl::ui::MouseUp(right->Knob(), 9, 13 + 60);
  ASSERT_LT(right->Position(), shown);
  const std::string mapped = std::to_string(card::ServerVolume(static_cast<std::uint16_t>(FaderVolume(right->Position()))));
  std::string now;
  PollUntil(clock, [&] {
    now = server->Pactl("get-sink-volume tone");
    return now.find("front-left: 40000 ") != std::string::npos &&
           now.find("front-right: " + mapped + " ") != std::string::npos;
  });
  EXPECT_NE(now.find("front-left: 40000 "), std::string::npos) << now;
  EXPECT_NE(now.find("front-right: " + mapped + " "), std::string::npos) << now << " instead of " << mapped;

  ASSERT_TRUE(vcl::ui::Click(w->MuteButton(0, 0)));
  PollUntil(clock, [&] { return server->Pactl("get-sink-mute tone") == "Mute: yes"; });
  EXPECT_EQ(server->Pactl("get-sink-mute tone"), "Mute: yes");
  ASSERT_TRUE(vcl::ui::Click(w->MuteButton(0, 0)));
  PollUntil(clock, [&] { return server->Pactl("get-sink-mute tone") == "Mute: no"; });
  EXPECT_EQ(server->Pactl("get-sink-mute tone"), "Mute: no");
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs)));
}
