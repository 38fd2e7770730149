// The manager's LED meters showing the computer's real audio: a private
// PulseAudio daemon plays a tone (and a quieter one into a second output),
// the virtual card's analog output and input hear them, and the peaks travel
// the manager's own road (control handles through the wave API, peak messages
// into a 16-bit block) into the meters, rendered to
// build/screenshots/sound-server-meters.png for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "card/installation.h"
#include "card/module.h"
#include "card/tests/pulse_server.h"
#include "card/tool/commands.h"
#include "manager/components/audioctl32.h"
#include "manager/components/bench/meterload.h"
#include "manager/driver/block16.h"
#include "manager/driver/discovery.h"
#include "manager/driver/messages.h"
#include "qt/session.h"
#include "vcl/application.h"
#include "vcl/label.h"

using namespace nuvrel;
using namespace nuvrel::manager;

namespace {

struct Device {
  bool isOutput;
  const char* caption;
  ControlHandle handle = 0;
  components::TLevelMeter* left = nullptr;
  components::TLevelMeter* right = nullptr;
};

// Reads the device's peaks as the I/O windows do; the pair read.
std::pair<int, int> ReadPeaks(const Device& d, Block16& block) {
  SendDriverMessage(d.isOutput, d.handle, d.isOutput ? WODM_GETPEAK : WIDM_GETPEAK, block.Address());
  return {static_cast<std::int32_t>(block.Read32(0)), static_cast<std::int32_t>(block.Read32(4))};
}

}  // namespace

TEST(SoundServerMeters, ShowATonePlayedThroughTheSoundServer) {
  // "desktop" plays a tone of half full scale; "microphone" the same at a sink volume of 50 % (an eighth).
  cardtest::PulseServer server({"load-module module-null-sink sink_name=desktop",
                                "load-module module-sine sink=desktop frequency=440",
                                "load-module module-null-sink sink_name=microphone",
                                "load-module module-sine sink=microphone frequency=1000",
                                "set-sink-volume microphone 32768"});
  card::RegisterDriverModule();
  card::Install();
  for (auto args : std::vector<std::vector<std::string>>{{"signal", "1", "out", "analog", "pulse", "desktop.monitor"},
                                                          {"signal", "1", "in", "analog", "pulse", "microphone.monitor"}}) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find("hears"), std::string::npos) << r.out;
  }
  DiscoverCards();
  ASSERT_EQ(CardTable.CardCount, 1);

  components::RegisterComponentClasses();
  auto* form = new vcl::TForm(vcl::Application);
  form->SetCaption("Zentam - sound server");
  form->SetClientWidth(150);
  form->SetClientHeight(215);
  // Shown before the meters arrive: meters added to a form before it is first
  // shown are not painted by the presentation yet.
  form->Show();
  qt::ProcessPendingEvents();
  Device devices[] = {{true, "Analog Out"}, {false, "Analog In"}};
  for (int i = 0; i < 2; ++i) {
    Device& d = devices[i];
    OpenControlHandle(d.isOutput, nullptr, DeviceSlot(0, kKindAnalog), d.handle);
    SendDriverMessage(d.isOutput, d.handle, d.isOutput ? WODM_STARTPEAK : WIDM_STARTPEAK, 0);
    auto* label = new vcl::TLabel(form);
    label->SetCaption(d.caption);
    label->SetBounds(10 + i * 72, 8, 64, 14);
    label->SetParent(form);
    d.left = components::bench::NewWindowMeter(form, 14 + i * 72, 30);
    d.right = components::bench::NewWindowMeter(form, 36 + i * 72, 30);
  }
  qt::ProcessPendingEvents();

  // Bounded poll until both devices carry their tones: the meters show what was read last.
  Block16 block(8, Block16::Kind::windowLifetime);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::pair<int, int> out, in;
  for (;;) {
    out = ReadPeaks(devices[0], block);
    in = ReadPeaks(devices[1], block);
    if ((out.first > 16000 && in.first > 2000) || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NEAR(out.first, 16384, 330);
  EXPECT_NEAR(out.second, 16384, 330);
  EXPECT_NEAR(in.first, 2048, 42);
  EXPECT_NEAR(in.second, 2048, 42);
  devices[0].left->SetLevel(out.first);
  devices[0].right->SetLevel(out.second);
  devices[1].left->SetLevel(in.first);
  devices[1].right->SetLevel(in.second);
  qt::ProcessPendingEvents();
  // The louder tone lights more segments.
  EXPECT_GT(devices[0].left->PeakIndex(), devices[1].left->PeakIndex());

  const std::string file = std::string(NUVREL_SCREENSHOT_DIR) + "/sound-server-meters.png";
  qt::SaveScreenshot(form, file);
  EXPECT_GT(std::filesystem::file_size(file), 500u);

  for (Device& d : devices) {
    SendDriverMessage(d.isOutput, d.handle, d.isOutput ? WODM_STOPPEAK : WIDM_STOPPEAK, 0);
    CloseControlHandles(d.isOutput, 1, std::span<ControlHandle>(&d.handle, 1));
  }
  form->Free();
}
