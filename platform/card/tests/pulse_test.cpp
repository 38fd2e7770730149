// Sound-server signals against a real sound server of the test's own
// (sound_server.h), each test once on PulseAudio and once on PipeWire with the
// same assertions: levels arrive through the card's peak messages, recording
// follows the handles that meter, bad input gives silence and a reason, and
// the server still answers when the test ends. Waits are bounded polls for a
// level or a state; nothing asserts a timing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "card/control.h"
#include "card/hardware.h"
#include "card/installation.h"
#include "card/pulse_recorder.h"
#include "card/records.h"
#include "card/tool/commands.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "sound_server.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::card;
using nuvrel::card::tool::RunCommand;

namespace {

// Outputs of known level, heard through their monitors as the desktop's
// playback is. "silent" plays nothing; "tone" a sine of amplitude 0.5;
// "quiet" the same at a volume of 50 %, an eighth of the amplitude (the
// volume scale is cubic); "multi" has eight channels, and its third alone
// carries a sine.
const std::vector<std::string> kScript = {
    "load-module module-null-sink sink_name=silent",
    "load-module module-null-sink sink_name=tone",
    "load-module module-sine sink=tone frequency=440",
    "load-module module-null-sink sink_name=quiet",
    "load-module module-sine sink=quiet frequency=1000",
    "set-sink-volume quiet 32768",
    "load-module module-null-sink sink_name=multi channels=8 channel_map=aux0,aux1,aux2,aux3,aux4,aux5,aux6,aux7",
    "load-module module-remap-sink sink_name=multi-3 master=multi channels=1 master_channel_map=aux2 "
    "channel_map=mono remix=no",
    "load-module module-sine sink=multi-3 frequency=440",
};
constexpr int kTone = 16384;  // 0.5 of full scale
constexpr int kQuiet = 2048;  // 0.5 / 8

constexpr auto kPatience = std::chrono::seconds(20);

// Whether `condition` comes true before the patience runs out, asking every 10 ms.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool Near(int value, int expected) {
  return std::abs(value - expected) <= expected / 50 + 1;  // within 2 %
}

std::string Shell(const std::string& command) {
  testsupport::Output r = testsupport::RunProgram("/bin/sh", {"-c", command + " 2>&1"});
  return r.out + r.err;
}

class PulseSignalTest : public ::testing::TestWithParam<cardtest::ServerKind> {
 protected:
  void SetUp() override {
    Install();
    control_ = std::make_unique<CardControl>(SharedState::ForMachine(), SystemBlockMemory(), LoadHardwareFile());
  }
  void TearDown() override {
    for (HandleId h : open_) control_->Close(h);
    EXPECT_EQ(server_.Trouble(), "") << "the sound server must outlive what the card asked of it";
  }

  tool::CommandResult Tool(std::vector<std::string> args) { return RunCommand(args); }
  // Sets a signal with the tool; its output.
  std::string Signal(std::vector<std::string> args) {
    args.insert(args.begin(), "signal");
    auto r = RunCommand(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }

  HandleId Meter(Direction dir, int kind) {
    HandleId h;
    EXPECT_EQ(control_->Open(dir, 0, kind, &h), MMSYSERR_NOERROR);
    open_.insert(h);
    EXPECT_EQ(control_->Message(h, dir == Direction::in ? WIDM_STARTPEAK : WODM_STARTPEAK, 0), MMSYSERR_NOERROR);
    return h;
  }
  void StopMeter(HandleId h, Direction dir) {
    EXPECT_EQ(control_->Message(h, dir == Direction::in ? WIDM_STOPPEAK : WODM_STOPPEAK, 0), MMSYSERR_NOERROR);
  }
  void Close(HandleId h) {
    control_->Close(h);
    open_.erase(h);
  }
  PeakPair Peak(HandleId h, Direction dir = Direction::in) {
    DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
    EXPECT_EQ(control_->Message(h, dir == Direction::in ? WIDM_GETPEAK : WODM_GETPEAK, vp), MMSYSERR_NOERROR);
    BYTE b[8];
    EXPECT_TRUE(wow32::ReadBlock(vp, 0, b));
    WOWGlobalUnlockFree16(vp);
    return PeakPair::Decode(b);
  }
  // Reads peaks until the source has sent a few values since its stream started; then one read more.
  PeakPair SettledPeak(HandleId h, const std::string& source, Direction dir = Direction::in) {
    Peak(h, dir);  // the first read starts the recording
    EXPECT_TRUE(Eventually([&] {
      auto s = PulseSourceStateOf(source);
      return s && s->received >= 2;
    })) << source << " sends no peaks: " << (PulseSourceStateOf(source) ? PulseSourceStateOf(source)->why : "");
    Peak(h, dir);
    return Peak(h, dir);
  }
  // Polls peaks until `wanted` holds for one; that peak, or the last one read.
  PeakPair PeakWhen(HandleId h, const std::function<bool(const PeakPair&)>& wanted) {
    PeakPair p;
    Eventually([&] {
      p = Peak(h);
      return wanted(p);
    });
    return p;
  }

  // A source's description as the server gives it, quoted ("\"Monitor of Null Output\"" on PulseAudio).
  std::string Described(const std::string& source) {
    std::istringstream list(server_.Pactl("list sources"));
    bool found = false;
    for (std::string line; std::getline(list, line);) {
      const auto text = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
      if (text.rfind("Name: ", 0) == 0) found = text.substr(6) == source;
      if (found && text.rfind("Description: ", 0) == 0) return "\"" + text.substr(13) + "\"";
    }
    return "(no source " + source + ")";
  }

  // The sources the server has record streams on, by name, as an administrator lists them.
  std::multiset<std::string> Recorded() {
    std::map<std::string, std::string> names;  // index -> name
    std::istringstream sources(Shell("pactl list short sources"));
    for (std::string index, name, rest; sources >> index >> name && std::getline(sources, rest);) names[index] = name;
    std::multiset<std::string> recorded;
    std::istringstream outputs(Shell("pactl list short source-outputs"));
    for (std::string index, source, rest; outputs >> index >> source && std::getline(outputs, rest);)
      recorded.insert(names.count(source) ? names[source] : "?" + source);
    return recorded;
  }

  testsupport::Machine machine_;
  cardtest::SoundServer server_{GetParam(), kScript};
  std::unique_ptr<CardControl> control_;
  std::set<HandleId, bool (*)(const HandleId&, const HandleId&)> open_{[](const HandleId& a, const HandleId& b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }};
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Servers, PulseSignalTest,
                         ::testing::Values(cardtest::ServerKind::pulseaudio, cardtest::ServerKind::pipewire),
                         [](const auto& info) { return std::string(cardtest::ServerName(info.param)); });

TEST_P(PulseSignalTest, CardPeaksFollowTheSoundServersLevels) {
  struct Case {
    Direction dir;
    int kind;
    std::vector<std::string> signal;  // after "signal 1 DIR KIND pulse"
    const char* source;               // the server's name of it
    int left, right;
    std::string heard;                // the tool's verdict
  } cases[] = {
      {Direction::in, kAnalog, {"silent.monitor"}, "silent.monitor", 0, 0, "hears " + Described("silent.monitor")},
      {Direction::in, kAdat12, {"tone.monitor"}, "tone.monitor", kTone, kTone, "(tone.monitor), channels 1 and 2 of 2"},
      {Direction::in, kAdat34, {"quiet.monitor", "--channels", "2,2"}, "quiet.monitor", kQuiet, kQuiet,
       "channel 2 of 2 on both sides"},
      {Direction::in, kAdat56, {"multi.monitor", "--channels", "3,4"}, "multi.monitor", kTone, 0,
       "channels 3 and 4 of 8"},
      {Direction::in, kAdat78, {"multi.monitor", "--channels", "2,3"}, "multi.monitor", 0, kTone,
       "channels 2 and 3 of 8"},
      // An output's signal goes through its volume like any other: half on the left.
      {Direction::out, kAnalog, {"tone.monitor"}, "tone.monitor", kTone / 2, kTone, "hears"},
  };
  {
    auto lock = SharedState::ForMachine().Acquire();
    lock->cards[0].volume[kAnalog] = 0xFFFF8000u;
  }
  for (const Case& c : cases) {
    std::vector<std::string> args = {"1", c.dir == Direction::in ? "in" : "out", KindName(c.kind), "pulse"};
    args.insert(args.end(), c.signal.begin(), c.signal.end());
    std::string out = Signal(args);
    EXPECT_NE(out.find(c.heard), std::string::npos) << out;
  }
  std::vector<HandleId> handles;
  for (const Case& c : cases) {
    handles.push_back(Meter(c.dir, c.kind));
    Peak(handles.back(), c.dir);  // all streams start together
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    PeakPair p = SettledPeak(handles[i], c.source, c.dir);
    EXPECT_TRUE(Near(p.left, c.left) && Near(p.right, c.right))
        << KindName(c.kind) << " " << c.source << ": " << p.left << " " << p.right << " instead of " << c.left << " "
        << c.right;
  }
  // One stream per source, however many devices hear it.
  EXPECT_EQ(Recorded(),
            (std::multiset<std::string>{"multi.monitor", "quiet.monitor", "silent.monitor", "tone.monitor"}));
}

TEST_P(PulseSignalTest, OnlyWhatAHandleMetersIsRecordedAndNothingWhenNoneMeters) {
  Signal({"1", "out", "analog", "pulse", "silent.monitor"});
  Signal({"1", "in", "analog", "pulse", "tone.monitor"});
  Signal({"1", "in", "adat1-2", "pulse", "multi.monitor", "--channels", "1,2"});
  Signal({"1", "in", "adat3-4", "pulse", "multi.monitor", "--channels", "3,4"});
  EXPECT_TRUE(Recorded().empty());
  EXPECT_FALSE(PulseConnected());

  // The analog output plays the program: only its source is recorded.
  HandleId out = Meter(Direction::out, kAnalog);
  EXPECT_EQ(SettledPeak(out, "silent.monitor", Direction::out), (PeakPair{0, 0}));
  EXPECT_EQ(Recorded(), (std::multiset<std::string>{"silent.monitor"}));
  // It plays the analog input instead: the input's source is recorded, the program's no more.
  EXPECT_EQ(Tool({"route", "1", "analog", "analog-in"}).exitCode, 0);
  PeakPair routed = SettledPeak(out, "tone.monitor", Direction::out);
  EXPECT_TRUE(Near(routed.left, kTone) && Near(routed.right, kTone)) << routed.left << " " << routed.right;
  EXPECT_TRUE(Eventually([&] { return Recorded() == std::multiset<std::string>{"tone.monitor"}; }));

  // Two ADAT pairs of one eight-channel source share its stream.
  HandleId adat12 = Meter(Direction::in, kAdat12);
  HandleId adat34 = Meter(Direction::in, kAdat34);
  Peak(adat34);
  SettledPeak(adat12, "multi.monitor");
  EXPECT_EQ(Recorded(), (std::multiset<std::string>{"multi.monitor", "tone.monitor"}));
  StopMeter(adat12, Direction::in);
  Peak(adat34);
  EXPECT_EQ(Recorded(), (std::multiset<std::string>{"multi.monitor", "tone.monitor"})) << "adat3-4 still meters it";
  Close(adat34);
  EXPECT_TRUE(Eventually([&] { return Recorded() == std::multiset<std::string>{"tone.monitor"}; }));
  StopMeter(out, Direction::out);
  EXPECT_TRUE(Eventually([&] { return Recorded().empty() && !PulseConnected(); }))
      << "no handle meters: no stream and no connection";
  EXPECT_EQ(Peak(out, Direction::out), (PeakPair{0, 0}));
}

TEST_P(PulseSignalTest, AServerThatVanishesGivesSilenceAndTheLevelComesBackWhenItReturns) {
  Signal({"1", "in", "adat1-2", "pulse", "tone.monitor"});
  HandleId h = Meter(Direction::in, kAdat12);
  PeakPair before = SettledPeak(h, "tone.monitor");
  EXPECT_TRUE(Near(before.left, kTone)) << before.left;

  server_.Kill();
  EXPECT_EQ(PeakWhen(h, [](const PeakPair& p) { return p.left == 0 && p.right == 0; }), (PeakPair{0, 0}));
  EXPECT_NE(PulseSourceStateOf("tone.monitor")->why.find("the sound server went away"), std::string::npos)
      << PulseSourceStateOf("tone.monitor")->why;
  auto asked = Tool({"sound-server"});
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(asked.err, "zentam-card sound-server: no sound server answers (Connection refused)\n");

  server_.Start();
  PeakPair after = PeakWhen(h, [](const PeakPair& p) { return Near(p.left, kTone) && Near(p.right, kTone); });
  EXPECT_TRUE(Near(after.left, kTone) && Near(after.right, kTone)) << after.left << " " << after.right;
  asked = Tool({"sound-server"});
  EXPECT_EQ(asked.exitCode, 0) << asked.err;
  EXPECT_NE(asked.out.find("card 1 in:adat1-2 pulse level 32767 tone.monitor: hears"), std::string::npos) << asked.out;
}

TEST_P(PulseSignalTest, AServerThatStopsAnsweringGivesSilenceAndNothingWaitsForIt) {
  Signal({"1", "in", "adat1-2", "pulse", "tone.monitor"});
  HandleId h = Meter(Direction::in, kAdat12);
  EXPECT_TRUE(Near(SettledPeak(h, "tone.monitor").left, kTone));
  kill(server_.Pid(), SIGSTOP);
  // Peaks stop arriving: the level falls to silence, and every read answers at once.
  EXPECT_EQ(PeakWhen(h, [](const PeakPair& p) { return p.left == 0; }), (PeakPair{0, 0}));
  kill(server_.Pid(), SIGCONT);
  EXPECT_TRUE(Near(PeakWhen(h, [](const PeakPair& p) { return Near(p.left, kTone); }).left, kTone));
}

TEST_P(PulseSignalTest, BadInputGivesSilenceAndTheToolSaysWhyInOneLine) {
  struct Case {
    const char* what;
    std::vector<std::string> signal;  // after "signal 1 in adat1-2 pulse"
    std::string server;               // PULSE_SERVER while the case runs; empty: the test's server
    const char* source;
    std::string toolSays;  // its second and last line
    const char* recorderSays;
  } cases[] = {
      {"no sound server", {"tone.monitor"}, "unix:/nonexistent/native", "tone.monitor",
       "silent: no sound server answers (Connection refused)", "no sound server answers: Connection refused"},
      {"a source that does not exist", {"nosuch"}, "", "nosuch",
       "silent: the sound server has no source \"nosuch\"", "the sound server has no source \"nosuch\""},
      {"channels the source lacks", {"tone.monitor", "--channels", "1,3"}, "", "tone.monitor",
       "silent: " + Described("tone.monitor") + " (tone.monitor): the source has 2 channels, not 3", ""},
  };
  const std::string ours = getenv("PULSE_SERVER");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("PULSE_SERVER", c.server.empty() ? ours.c_str() : c.server.c_str(), 1);
    std::vector<std::string> args = {"1", "in", "adat1-2", "pulse"};
    args.insert(args.end(), c.signal.begin(), c.signal.end());
    std::string out = Signal(args);
    EXPECT_EQ(out.substr(out.find('\n') + 1), c.toolSays + "\n") << out;

    HandleId h = Meter(Direction::in, kAdat12);
    Peak(h);
    EXPECT_TRUE(Eventually([&] {
      auto s = PulseSourceStateOf(c.source);
      return s && (*c.recorderSays ? s->why.find(c.recorderSays) != std::string::npos : s->received >= 2);
    })) << (PulseSourceStateOf(c.source) ? PulseSourceStateOf(c.source)->why : "not wanted");
    EXPECT_EQ(Peak(h), (PeakPair{0, 0}));
    Close(h);
  }
  setenv("PULSE_SERVER", ours.c_str(), 1);
  // Wrong arguments change nothing.
  for (auto args : std::vector<std::vector<std::string>>{{"signal", "1", "in", "analog", "pulse", "--channels", "3"},
                                                          {"signal", "1", "in", "analog", "pulse", "--channels", "0,1"},
                                                          {"signal", "1", "in", "analog", "noise", "--channels", "1,2"}}) {
    auto r = Tool(args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(SharedState::ForMachine().Acquire()->cards[0].input[kAnalog].kind, SignalKind::pattern);
}

TEST_P(PulseSignalTest, TheServerLivesThroughLongMeteringOfSeveralSourcesAndFiftyOpeningsAndClosings) {
  // A stereo and an eight-channel source metered together for a while (two seconds of peaks).
  Signal({"1", "in", "analog", "pulse", "tone.monitor"});
  Signal({"1", "in", "adat1-2", "pulse", "multi.monitor", "--channels", "3,4"});
  Signal({"1", "out", "analog", "pulse", "quiet.monitor"});
  HandleId analog = Meter(Direction::in, kAnalog);
  HandleId adat = Meter(Direction::in, kAdat12);
  HandleId out = Meter(Direction::out, kAnalog);
  for (HandleId h : {analog, adat}) Peak(h);
  Peak(out, Direction::out);
  EXPECT_TRUE(Eventually([&] {
    for (const char* source : {"tone.monitor", "multi.monitor", "quiet.monitor"}) {
      auto s = PulseSourceStateOf(source);
      if (!s || s->received < 2 * kPulsePeaksPerSecond) return false;
    }
    return true;
  })) << server_.Trouble();
  ASSERT_EQ(server_.Trouble(), "");
  EXPECT_EQ(PulseSourceStateOf("multi.monitor")->channels, 8);
  PeakPair p = Peak(adat);
  EXPECT_TRUE(Near(p.left, kTone) && p.right == 0) << p.left << " " << p.right;
  PeakPair q = Peak(out, Direction::out);
  EXPECT_TRUE(Near(q.left, kQuiet) && Near(q.right, kQuiet)) << q.left << " " << q.right;
  Close(analog);
  Close(adat);
  Close(out);

  // A window opened and closed 50 times: each time a stream starts on the server and goes again.
  for (int round = 0; round < 50; ++round) {
    HandleId h = Meter(Direction::in, kAnalog);
    Peak(h);
    ASSERT_TRUE(Eventually([&] {
      auto s = PulseSourceStateOf("tone.monitor");
      return s && s->channels == 2;
    })) << "round " << round << ": " << server_.Trouble();
    Close(h);
  }
  ASSERT_EQ(server_.Trouble(), "");
  EXPECT_TRUE(Eventually([&] { return Recorded().empty(); })) << "no stream is left behind";
  HandleId again = Meter(Direction::in, kAnalog);
  PeakPair r = SettledPeak(again, "tone.monitor");
  EXPECT_TRUE(Near(r.left, kTone) && Near(r.right, kTone)) << r.left << " " << r.right;
}

TEST_P(PulseSignalTest, ASourceThatAppearsAfterTheMetersStartedIsHeard) {
  Signal({"1", "in", "adat1-2", "pulse", "late.monitor"});
  Signal({"1", "in", "analog", "pulse", "tone.monitor"});
  HandleId late = Meter(Direction::in, kAdat12);
  HandleId tone = Meter(Direction::in, kAnalog);
  Peak(late);
  SettledPeak(tone, "tone.monitor");
  EXPECT_TRUE(Eventually([&] {
    auto s = PulseSourceStateOf("late.monitor");
    return s && s->why == "the sound server has no source \"late.monitor\"";
  })) << (PulseSourceStateOf("late.monitor") ? PulseSourceStateOf("late.monitor")->why : "not wanted");
  EXPECT_EQ(Peak(late), (PeakPair{0, 0}));

  server_.Run("load-module module-null-sink sink_name=late");
  server_.Run("load-module module-sine sink=late frequency=660");
  PeakPair heard = PeakWhen(late, [](const PeakPair& p) { return Near(p.left, kTone) && Near(p.right, kTone); });
  EXPECT_TRUE(Near(heard.left, kTone) && Near(heard.right, kTone)) << heard.left << " " << heard.right;
  PeakPair still = Peak(tone);
  EXPECT_TRUE(Near(still.left, kTone)) << "the source metered all along goes on: " << still.left;
}
