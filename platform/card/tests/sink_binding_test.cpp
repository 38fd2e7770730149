// The card's analog output bound to a sound-server sink, against a real server
// of the test's own (sound_server.h), once on PulseAudio and once on PipeWire
// with the same assertions: volume and mute set on the output reach the sink
// as mapped (sink_volume.h), what the sink holds is what the output reads,
// nothing but a setting changes the sink, and a server or sink that goes away
// leaves the card working. What the server holds is read with pactl, as an
// administrator would. Waits are bounded polls; nothing asserts a timing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "card/control.h"
#include "card/hardware.h"
#include "card/installation.h"
#include "card/pulse_sink.h"
#include "card/records.h"
#include "card/sink_volume.h"
#include "card/tool/commands.h"
#include "testsupport/machine.h"
#include "sound_server.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::card;
using nuvrel::card::tool::RunCommand;

namespace {

// "music" plays a tone (amplitude 0.5) at 40000 of 65536 (61 %); "other" is silent at full volume.
const std::vector<std::string> kScript = {
    "load-module module-null-sink sink_name=music",
    "load-module module-sine sink=music frequency=440",
    "set-sink-volume music 40000",
    "load-module module-null-sink sink_name=other",
};

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::uint32_t Word(std::uint32_t left, std::uint32_t right) { return left | right << 16; }

class SinkBindingTest : public ::testing::TestWithParam<cardtest::ServerKind> {
 protected:
  void SetUp() override {
    Install();
    control_ = std::make_unique<CardControl>(SharedState::ForMachine(), SystemBlockMemory(), LoadHardwareFile());
  }
  void TearDown() override {
    if (open_) control_->Close(*open_);
    EXPECT_EQ(server_.Trouble(), "") << "the sound server must outlive what the card asked of it";
  }

  std::string Tool(std::vector<std::string> args) {
    auto r = RunCommand(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
  HandleId Output() {
    if (!open_) {
      HandleId h;
      EXPECT_EQ(control_->Open(Direction::out, 0, kAnalog, &h), MMSYSERR_NOERROR);
      open_ = h;
    }
    return *open_;
  }
  std::uint32_t Get(UINT msg) {
    DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
    EXPECT_EQ(control_->Message(Output(), msg, vp), MMSYSERR_NOERROR);
    BYTE b[4];
    EXPECT_TRUE(wow32::ReadBlock(vp, 0, b));
    WOWGlobalUnlockFree16(vp);
    return LoadLE32(b);
  }
  void Set(UINT msg, std::uint32_t value) { EXPECT_EQ(control_->Message(Output(), msg, value), MMSYSERR_NOERROR); }

  std::vector<std::uint32_t> SinkVolume(const std::string& sink) { return server_.SinkVolume(sink); }
  bool SinkMutedNow(const std::string& sink) { return server_.Pactl("get-sink-mute " + sink) == "Mute: yes"; }
  std::string Binding() {
    std::istringstream shown(Tool({"show"}));
    for (std::string line; std::getline(shown, line);)
      if (line.rfind("  analog out sink: ", 0) == 0) return line.substr(19);
    return "(no binding line)";
  }
  CardRuntime Card() { return SharedState::ForMachine().Acquire()->cards[0]; }
  // Binds the output to "music" and waits until this process follows it: a server of an earlier
  // test may have gone just now, and what is set before the new one answers stays the card's.
  void BindMusic() {
    Tool({"bind", "1", "analog-out", "music"});
    Output();
    ASSERT_TRUE(Eventually([] { return BoundSinksConnected(); }));
  }

  testsupport::Machine machine_;
  cardtest::SoundServer server_{GetParam(), kScript};
  std::unique_ptr<CardControl> control_;
  std::optional<HandleId> open_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Servers, SinkBindingTest,
                         ::testing::Values(cardtest::ServerKind::pulseaudio, cardtest::ServerKind::pipewire),
                         [](const auto& info) { return std::string(cardtest::ServerName(info.param)); });

TEST_P(SinkBindingTest, BindingAndOpeningChangeNothingAndTheOutputReadsWhatTheSinkHolds) {
  server_.Run("set-sink-volume other 32768 65535");  // 50 % exactly: no volume word maps onto it
  server_.Run("set-sink-mute other 1");
  const std::string before = server_.Pactl("get-sink-volume other");
  EXPECT_NE(Tool({"bind", "1", "analog-out", "other"}).find("stands for"), std::string::npos);
  EXPECT_EQ(Get(WODM_GETVOLUME), Word(CardVolume(32768), CardVolume(65535)));
  EXPECT_EQ(Get(WODM_GETMUTE), 0xFFFFFFFFu);
  // Read and written back, as a window re-sends what it shows: the sink stays exactly where it was.
  ASSERT_TRUE(Eventually([] { return BoundSinksConnected(); }));
  Set(WODM_SETVOLUME, Get(WODM_GETVOLUME));
  Set(WODM_SETMUTE, Get(WODM_GETMUTE));
  EXPECT_TRUE(Eventually([&] { return SinkRequestsSent().mute >= 1 && !Card().analogSink.note[0]; }));
  EXPECT_EQ(server_.Pactl("get-sink-volume other"), before);
  EXPECT_TRUE(SinkMutedNow("other"));
  EXPECT_EQ(SinkRequestsSent().volume, 0u) << "a volume the sink already holds is not sent";
  EXPECT_NE(Binding().find("bound to sink \"other\""), std::string::npos) << Binding();

  // The default sink: bound by that name, read as it is.
  server_.Run("set-default-sink music");
  EXPECT_NE(Tool({"bind", "1", "analog-out", "default"}).find("the default sink, now"), std::string::npos);
  EXPECT_EQ(Get(WODM_GETVOLUME), Word(CardVolume(40000), CardVolume(40000)));
  EXPECT_EQ(SinkVolume("music"), (std::vector<std::uint32_t>{40000, 40000}));
}

TEST_P(SinkBindingTest, AFaderDragMovesTheSinkAsMappedWithAtMostOneRequestPerStep) {
  BindMusic();
  ASSERT_EQ(Get(WODM_GETVOLUME), Word(CardVolume(40000), CardVolume(40000)));
  // Settled steps: each reaches the sink as mapped, one side at a time too.
  for (std::uint32_t word : {Word(65535, 65535), Word(32768, 32768), Word(1000, 50000), Word(0, 0)}) {
    Set(WODM_SETVOLUME, word);
    const std::vector<std::uint32_t> mapped = {ServerVolume(word & 0xFFFF), ServerVolume(word >> 16)};
    EXPECT_TRUE(Eventually([&] { return SinkVolume("music") == mapped; }))
        << std::hex << word << std::dec << ": " << server_.Pactl("get-sink-volume music");
    EXPECT_EQ(Get(WODM_GETVOLUME), word);
  }
  // A whole drag as fast as the model sends it: never more requests than steps, and the sink ends where the fader did.
  const auto sentBefore = SinkRequestsSent().volume;
  int steps = 0;
  for (std::uint32_t v = 0; v <= 65535; v += 257, ++steps) Set(WODM_SETVOLUME, Word(v, v));
  EXPECT_TRUE(Eventually([&] { return SinkVolume("music") == std::vector<std::uint32_t>{65536, 65536}; }))
      << server_.Pactl("get-sink-volume music");
  EXPECT_LE(SinkRequestsSent().volume - sentBefore, static_cast<std::uint64_t>(steps));
  EXPECT_EQ(Get(WODM_GETVOLUME), 0xFFFFFFFFu);
}

TEST_P(SinkBindingTest, MuteBothWaysAndChangesMadeElsewhereAreReadBack) {
  BindMusic();
  Set(WODM_SETMUTE, 0x0000FFFFu);  // the left mute button
  EXPECT_TRUE(Eventually([&] { return SinkMutedNow("music"); }));
  Set(WODM_SETMUTE, 0);
  EXPECT_TRUE(Eventually([&] { return !SinkMutedNow("music"); }));
  // The desktop's volume control (pactl here) moves the sink: the output reads it.
  server_.Run("set-sink-mute music 1");
  EXPECT_TRUE(Eventually([&] { return Get(WODM_GETMUTE) == 0xFFFFFFFFu; }));
  server_.Run("set-sink-volume music 20000 30000");
  EXPECT_TRUE(Eventually([&] { return Get(WODM_GETVOLUME) == Word(CardVolume(20000), CardVolume(30000)); }))
      << std::hex << Get(WODM_GETVOLUME);
}

TEST_P(SinkBindingTest, TheMetersOfABoundOutputShowTheSinkAfterItsVolume) {
  BindMusic();
  // The card's own volume is not applied again: the sink's 40000 of 65536 is cubic in amplitude.
  Set(WODM_SETMUTE, 0);
  const int expected = static_cast<int>(0.5 * 32767 * (40000.0 / 65536) * (40000.0 / 65536) * (40000.0 / 65536));
  EXPECT_EQ(control_->Message(Output(), WODM_STARTPEAK, 0), MMSYSERR_NOERROR);
  PeakPair p;
  EXPECT_TRUE(Eventually([&] {
    DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
    control_->Message(Output(), WODM_GETPEAK, vp);
    BYTE b[8];
    wow32::ReadBlock(vp, 0, b);
    WOWGlobalUnlockFree16(vp);
    p = PeakPair::Decode(b);
    return std::abs(p.left - expected) <= expected / 50 + 1 && std::abs(p.right - expected) <= expected / 50 + 1;
  })) << p.left << " " << p.right << " instead of " << expected;
}

TEST_P(SinkBindingTest, TheServerGoneKeepsTheCardsOwnAndASinkThatGoesAwayUnbinds) {
  Tool({"bind", "1", "analog-out", "other"});
  ASSERT_EQ(Get(WODM_GETVOLUME), 0xFFFFFFFFu);
  server_.Kill();
  // The card's own volume answers and takes settings; none reaches the sink when the server returns.
  EXPECT_TRUE(Eventually([&] { return !Card().analogSink.known; })) << Binding();
  Set(WODM_SETVOLUME, Word(1000, 2000));
  EXPECT_EQ(Get(WODM_GETVOLUME), Word(1000, 2000));
  EXPECT_EQ(Card().volume[kAnalog], Word(1000, 2000));
  EXPECT_NE(Binding().find("the sound server does not answer"), std::string::npos) << Binding();
  server_.Start();
  EXPECT_TRUE(Eventually([&] { return Card().analogSink.known && Get(WODM_GETVOLUME) == 0xFFFFFFFFu; })) << Binding();
  EXPECT_EQ(SinkVolume("other"), (std::vector<std::uint32_t>{65536, 65536}));

  // The sink goes while the server runs: unbound, with the reason in one line.
  std::istringstream modules(server_.Pactl("list short modules"));
  for (std::string line; std::getline(modules, line);)
    if (line.find("sink_name=other") != std::string::npos) server_.Pactl("unload-module " + line.substr(0, line.find('\t')));
  EXPECT_TRUE(Eventually([&] { return !Card().analogSink.bound; })) << Binding();
  EXPECT_EQ(Binding(), "not bound (unbound: the sink \"other\" went away)");
  EXPECT_EQ(Get(WODM_GETVOLUME), Word(1000, 2000)) << "the card's own volume again";
}

TEST_P(SinkBindingTest, BadInputIsRefusedInOneLineAndTheCardStaysAsItWas) {
  const std::string ours = getenv("PULSE_SERVER");
  struct Case {
    std::vector<std::string> args;
    std::string server;  // PULSE_SERVER for the case; empty: the test's
    int exitCode;
    std::string says;
  } cases[] = {
      {{"bind", "1", "analog-out", "nosuch"}, "", 1, "zentam-card bind: the sound server has no sink \"nosuch\"\n"},
      {{"bind", "1", "analog-out", "music"}, "unix:/nonexistent/native", 1,
       "zentam-card bind: no sound server answers (Connection refused)\n"},
      {{"bind", "1", "digital-out", "music"}, "", 2,
       "zentam-card bind: only the analog output binds to a sink (analog-out), not \"digital-out\"\n"},
      {{"bind", "1", "analog-out"}, "", 2, "zentam-card bind: usage: zentam-card bind CARD analog-out SINK|default\n"},
  };
  for (const Case& c : cases) {
    setenv("PULSE_SERVER", c.server.empty() ? ours.c_str() : c.server.c_str(), 1);
    auto r = RunCommand(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.says);
    EXPECT_FALSE(Card().analogSink.bound);
  }
  setenv("PULSE_SERVER", ours.c_str(), 1);
  EXPECT_EQ(Binding(), "not bound");
  EXPECT_EQ(SinkVolume("music"), (std::vector<std::uint32_t>{40000, 40000}));
}

TEST_P(SinkBindingTest, ASlowServerHoldsUpNoDragAndOneThatVanishesMidDragLeavesTheCardItsOwn) {
  BindMusic();
  ASSERT_EQ(Get(WODM_GETVOLUME), Word(CardVolume(40000), CardVolume(40000)));
  ASSERT_TRUE(Eventually([] { return BoundSinksConnected(); }));
  // The server stops answering: a whole drag still goes through at once, one request waits for the
  // server and the newest setting takes the place of the others.
  kill(server_.Pid(), SIGSTOP);
  const auto sentBefore = SinkRequestsSent().volume;
  for (std::uint32_t v = 0; v <= 65535; v += 257) Set(WODM_SETVOLUME, Word(v, v));
  EXPECT_LE(SinkRequestsSent().volume - sentBefore, 1u) << "none queued behind a stopped server";
  kill(server_.Pid(), SIGCONT);
  EXPECT_TRUE(Eventually([&] { return SinkVolume("music") == std::vector<std::uint32_t>{65536, 65536}; }))
      << server_.Pactl("get-sink-volume music");
  EXPECT_LE(SinkRequestsSent().volume - sentBefore, 2u);

  // The server vanishes halfway through a drag: every step is taken, the card keeps the last one.
  std::uint32_t last = 0;
  for (std::uint32_t v = 65535, step = 0; step < 128; v -= 257, ++step) {
    if (step == 64) server_.Kill();
    last = Word(v, v);
    Set(WODM_SETVOLUME, last);
  }
  EXPECT_TRUE(Eventually([&] { return !Card().analogSink.known; })) << Binding();
  EXPECT_EQ(Get(WODM_GETVOLUME), last);
  EXPECT_TRUE(Card().analogSink.bound) << "the binding holds while the server is away";
  // It returns as its script starts it: the output reads that, and nothing set while it was away reaches it.
  server_.Start();
  EXPECT_TRUE(Eventually([&] {
    return Card().analogSink.known && Get(WODM_GETVOLUME) == Word(CardVolume(40000), CardVolume(40000));
  })) << Binding();
  EXPECT_EQ(SinkVolume("music"), (std::vector<std::uint32_t>{40000, 40000}));
}
