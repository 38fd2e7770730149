// Card 1's analog output bound to a sound-server sink, as a person uses it on
// a real X server: a private sound server (PulseAudio, and PipeWire with
// pipewire-pulse; platform/card/tests/sound_server.h) with a null sink, the
// output bound to it, the manager started, the Analog Output window opened
// from the launcher and its left fader's knob dragged with the mouse. The
// sink's volume, read with pactl as an administrator would, is untouched by
// the binding, the start and the opening (its sides stay apart, at a volume no
// word maps onto exactly), and after the drag holds the card's new volume word
// as mapped (sink_volume.h); the window's link box is ticked, so both sides.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <sstream>

#include "card/sink_volume.h"
#include "card/tests/sound_server.h"
#include "scenario/display.h"
#include "scenario/machine.h"
#include "scenario/manager_windows.h"
#include "scenario/xserver.h"

using namespace nuvrel::scenario;
using namespace std::chrono_literals;
using nuvrel::cardtest::ServerKind;
using nuvrel::cardtest::SoundServer;

namespace {

constexpr auto kBound = 30s;  // what only a broken program reaches

std::vector<std::uint32_t> SinkVolume(const SoundServer& server) { return server.SinkVolume("desk"); }

// The card's own analog output volume word from `zentam-card show` (it follows what is set on the output).
std::optional<std::uint32_t> CardVolumeWord(Machine& machine) {
  const std::string show = machine.Card({"show"}).out;
  const std::size_t line = show.find("analog out:");
  const std::size_t at = line == std::string::npos ? line : show.find("volume 0x", line);
  if (at == std::string::npos) return std::nullopt;
  return static_cast<std::uint32_t>(std::stoul(show.substr(at + 9, 8), nullptr, 16));
}

// What is on the display, for failure messages.
std::string Listing(const Display& display) {
  std::string out;
  for (const Window& w : display.Windows())
    out += "\n  \"" + w.name + "\" at " + std::to_string(w.x) + "," + std::to_string(w.y) + " size " +
           std::to_string(w.width) + "x" + std::to_string(w.height);
  return out;
}

class BoundFaderOnX : public ::testing::TestWithParam<ServerKind> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Servers, BoundFaderOnX, ::testing::Values(ServerKind::pulseaudio, ServerKind::pipewire),
                         [](const auto& info) { return std::string(nuvrel::cardtest::ServerName(info.param)); });

TEST_P(BoundFaderOnX, DraggingTheAnalogOutputsFaderMovesTheSinkAsMappedAndNothingElseMovesIt) {
  SoundServer server(GetParam(), {"load-module module-null-sink sink_name=desk"});
  // Full on the left (the knob at the top); 50 % on the right, which no volume word maps onto exactly.
  server.Run("set-sink-volume desk 65536 32768");
  const std::vector<std::uint32_t> before = SinkVolume(server);
  ASSERT_EQ(before, (std::vector<std::uint32_t>{65536, 32768})) << server.Pactl("get-sink-volume desk");

  XServer x;
  Display display(x.Display());
  Machine machine(x.Display(), "+shell,+card");
  machine.Env()["PULSE_SERVER"] = server.Address();
  machine.Env()["PULSE_COOKIE"] = getenv("PULSE_COOKIE");
  // Two cards, as the window's places (manager_windows.h) are measured with.
  ASSERT_EQ(machine.Run("zentam-setup", {}).status, 0);
  ASSERT_EQ(machine.Card({"add-card"}).status, 0);
  const Output bound = machine.Card({"bind", "1", "analog-out", "desk"});
  ASSERT_EQ(bound.status, 0) << bound.err;
  EXPECT_EQ(SinkVolume(server), before) << "binding changed the sink";

  // The manager, its launcher from the tray, the Analog Output window.
  auto manager = machine.Start("Nuvrel95");
  auto tray = display.WaitForWindow(kTrayTitle, kBound);
  ASSERT_TRUE(tray) << "no tray icon stand-in on the display";
  display.DoubleClick(*tray, kTrayIconCentre, kTrayIconCentre);
  auto launcher = display.WaitForWindow(kLauncherTitle, kLauncherWidth, kLauncherHeight, kBound);
  ASSERT_TRUE(launcher) << "no mixer control window";
  display.Click(*launcher, kAnalogOutputsBox.x, kAnalogOutputsBox.y);
  auto outputs = display.WaitForWindow(kAnalogOutputsLook.title, kAnalogOutputsLook.ClientWidth(),
                                       kAnalogOutputsLook.ClientHeight(), kBound);
  ASSERT_TRUE(outputs) << "no analog output window" << Listing(display);
  // The manager follows the sink once its window reads the output: from then on it could have moved it.
  ASSERT_TRUE(machine.WaitForTrace({"Nuvrel95", "sink connected"}, kBound));
  EXPECT_EQ(SinkVolume(server), before) << "starting the manager or opening the window changed the sink";

  // The person drags the left knob down a quarter of its travel.
  display.Drag(*outputs, kLeftFaderTop.x, kLeftFaderTop.y, kLeftFaderTop.x, kLeftFaderTop.y + 60);
  std::vector<std::uint32_t> after;
  ASSERT_TRUE(WaitUntil(
      [&] {
        after = SinkVolume(server);
        return after.size() == 2 && after[0] < 65536;
      },
      kBound))
      << server.Pactl("get-sink-volume desk");
  // Where the fader came to rest: the sink holds the card's word as mapped (both sides: the
  // window's link box is ticked), once the last request has landed.
  std::optional<std::uint32_t> word;
  EXPECT_TRUE(WaitUntil(
      [&] {
        word = CardVolumeWord(machine);
        after = SinkVolume(server);
        return word && after == std::vector<std::uint32_t>{nuvrel::card::ServerVolume(*word & 0xFFFF),
                                                            nuvrel::card::ServerVolume(*word >> 16)};
      },
      kBound))
      << std::hex << (word ? *word : 0) << std::dec << " on the card, sink " << server.Pactl("get-sink-volume desk");
  ASSERT_TRUE(word);
  EXPECT_LT(*word & 0xFFFF, 0xFFFFu) << "the left side moved down";
  EXPECT_EQ(*word >> 16, *word & 0xFFFF) << "the window opens with its sides linked: the right follows";

  manager->Signal(SIGTERM);
  EXPECT_EQ(manager->Wait(kBound), std::optional<int>(0));
  EXPECT_EQ(SinkVolume(server), after) << "ending the manager changed the sink";
  EXPECT_EQ(server.Trouble(), "");
  EXPECT_TRUE(machine.Leftovers().empty());
}
