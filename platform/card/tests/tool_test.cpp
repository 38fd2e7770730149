/*
 * Drives the card tool's commands and checks three things: the exit code, the text on the output
 * and error sides, and the state left behind. Most tests call RunCommand inside the test process,
 * then read the result from the shared card state or by loading the hardware description again.
 * Exit code 0 means done, 1 means that the card or the description refused a well-formed command,
 * and 2 means wrong arguments. Two tests go further: one runs the built program through a shell,
 * the other receives a device broadcast in a window of its own.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "card/config_store.h"
#include "card/hardware.h"
#include "card/installation.h"
#include "card/shared_state.h"
#include "card/tool/commands.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "user/messages.h"
#include "winbase/windir.h"

using namespace nuvrel;
using namespace nuvrel::card;
using nuvrel::card::tool::RunCommand;

namespace {

// GoogleTest builds a new fixture for each test, so machine_ is constructed before SetUp calls
// Install and no test works with the machine_ object of another.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  tool::CommandResult Run(std::vector<std::string> args) { return RunCommand(args); }
  // The index counts from 0 while the commands count cards from 1: after Run({"cable", "1", ...})
  // the card to look at is Card(0).
  const CardRuntime& Card(int i) { return SharedState::ForMachine().Acquire()->cards[i]; }
  testsupport::Machine machine_;
};

}  // namespace

TEST_F(ToolTest, WrongArgumentsAreRefusedWithTheReasonAndChangeNothing) {
  // The description is compared as formatted text, so a change to any field that FormatHardware
  // writes shows up without a list of fields here.
  const std::string hwBefore = FormatHardware(LoadHardwareFile());
  // Several cases sit just past a limit: ADAT channel 9 of 8, six values for five states, state 5
  // where 4 is the last. Cards 0 and 2 fail for different reasons: 0 is outside 1 to 4, while 2 is
  // a valid number that the one-card hardware lacks.
  struct Case {
    std::vector<std::string> args;
    // A fragment to find in the error text, not the whole message, so the wording around it may
    // change.
    const char* expected;
  } cases[] = {
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"cable", "2", "optical"}, "card 2 does not exist (the hardware has 1 card)"},
      {{"cable", "0", "optical"}, "the card number must be an integer from 1 to 4"},
      {{"cable", "1", "coax"}, "the cable's connector must be one of none, optical, electrical"},
      {{"rate", "1", "fast"}, "the rate must be an integer from 0 to 200000"},
      {{"route", "1", "analog"}, "usage: zentam-card route CARD"},
      {{"route", "1", "analog", "radio"}, "the analog output's source must be one of program, digital-out"},
      {{"route", "1", "digital", "adat"}, "the digital output's source must be one of"},
      {{"route", "1", "analog", "adat", "9", "1"}, "the left ADAT channel must be an integer from 1 to 8"},
      {{"route", "1", "analog", "adat", "3"}, "give both ADAT channels"},
      {{"hold", "1", "sideways", "analog"}, "the direction must be in or out"},
      {{"hold", "1", "in", "adat9-10"}, "the device must be analog, digital, adat1-2"},
      {{"signal", "1", "in", "analog", "wav"}, "wav needs a FILE"},
      {{"signal", "1", "in", "analog", "pattern", "--level", "40000"}, "--level must be an integer from 0 to 32767"},
      {{"signal", "1", "in", "analog", "pattern", "--loud"}, "unknown option --loud"},
      {{"states", "1", "2", "3", "4", "5", "6"}, "usage: zentam-card states"},
      {{"state", "5", "1"}, "N must be an integer from 0 to 4"},
      {{"entry", "--hang", "--crash"}, "choose one of --normal, --hang and --crash"},
      {{"entry", "--hang", "--verb", "getall"}, "unknown verb \"getall\""},
      {{"fault", "1", "wobbly"}, "usage: zentam-card fault"},
      {{"monitor", "1", "analog", "headphones", "never"}, "the monitor target must be one of analog-out, digital-out"},
      {{"rename", "1", "out", "analog", "a name that is much longer than thirty-one"}, "1 to 31 characters"},
      {{"remove-query"}, "usage: zentam-card remove-query"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(FormatHardware(LoadHardwareFile()), hwBefore);
  // The running card lives in shared state, not in the description, so it needs its own check; the
  // cable and the analog route are among the things the refused commands tried to set.
  const CardRuntime& c = Card(0);
  EXPECT_EQ(c.cable, kConnectorOptical);
  EXPECT_EQ(c.outputSource[0][0], kSourceProgram);
}

// The cases run in order on one card and build on each other. The release case means something
// because the hold before it set the flag, and reset has a changed format (0x20) and a changed
// analog route (source 4) to bring back. Keep that order when adding cases.
TEST_F(ToolTest, RunningCardCommandsChangeTheSharedCard) {
  struct Case {
    std::vector<std::string> args;
    // Looks at the stored numbers, which differ from what is typed: "adat 3 8" is kept as source 4
    // with channels 2 and 7, because stored channels count from 0. The first index of outputSource
    // is 0 for the analog output and 1 for the digital one.
    std::function<bool(const CardRuntime&)> holds;
  } cases[] = {
      {{"cable", "1", "electrical", "96000"},
       [](auto& c) { return c.cable == kConnectorElectrical && c.cableRate == 96000; }},
      {{"cable", "1", "none"}, [](auto& c) { return c.cable == kConnectorNone; }},
      {{"rate", "1", "48000"}, [](auto& c) { return c.cableRate == 48000; }},
      {{"connector", "1", "electrical"}, [](auto& c) { return c.inputSetup[1][0] == kConnectorElectrical; }},
      {{"route", "1", "analog", "adat", "3", "8"},
       [](auto& c) { return c.outputSource[0][0] == 4 && c.outputSource[0][1] == 2 && c.outputSource[0][2] == 7; }},
      {{"route", "1", "digital", "analog-out"}, [](auto& c) { return c.outputSource[1][0] == 1; }},
      {{"format", "1", "professional+audio"}, [](auto& c) { return c.digFormat == 0x88; }},
      {{"format", "1", "0x20"}, [](auto& c) { return c.digFormat == 0x20; }},
      {{"monitor", "1", "digital", "digital-out", "punch"},
       [](auto& c) { return c.inputSetup[1][1] == 2 && c.inputSetup[1][2] == 2; }},
      {{"hold", "1", "in", "adat5-6"}, [](auto& c) { return c.held[0][kAdat56] == 1; }},
      {{"release", "1", "in", "adat5-6"}, [](auto& c) { return c.held[0][kAdat56] == 0; }},
      {{"signal", "1", "out", "digital", "noise", "--level", "1234"},
       [](auto& c) { return c.playback[kDigital].kind == SignalKind::noise && c.playback[kDigital].level == 1234; }},
      {{"reset", "1"}, [](auto& c) { return c.digFormat == kDigFormatConsumer && c.outputSource[0][0] == 0; }},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
    EXPECT_TRUE(c.holds(Card(0))) << c.args[0] << " " << c.args[1] << " " << c.args[2];
  }
}

// These commands are well formed, so the refusal gives exit code 1 rather than 2, and the analog
// output keeps its old source.
TEST_F(ToolTest, ARouteTheCardCannotTakeIsRefusedLikeTheDriverRefusesIt) {
  ASSERT_EQ(Run({"route", "1", "digital", "analog-in"}).exitCode, 0);
  auto r = Run({"route", "1", "analog", "adat"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("route refused: the digital output plays the analog input"), std::string::npos) << r.err;
  EXPECT_EQ(Card(0).outputSource[0][0], kSourceProgram);
  ASSERT_EQ(Run({"hold", "1", "out", "analog"}).exitCode, 0);
  // Takes away the first reason for refusal, so that the next one has to come from the hold on the
  // analog output.
  ASSERT_EQ(Run({"route", "1", "digital", "program"}).exitCode, 0);
  // With --json the error is looked for in the output text, as an object with "ok" false, instead
  // of in the error text.
  r = Run({"--json", "route", "1", "analog", "adat"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.out.find(
          "{\"ok\":false,\"error\":\"zentam-card route: route refused: an application plays on the analog output"),
      std::string::npos)
      << r.out;
}

TEST_F(ToolTest, HardwareCommandsRewriteTheDescriptionThatTheDriverReads) {
  ASSERT_EQ(Run({"add-card", "--devnode", "0x42", "--incomplete"}).exitCode, 0);
  ASSERT_EQ(Run({"states", "1", "-21"}).exitCode, 0);
  // Typed numbers count from 1 and stored ones from 0, so 4 is read back below as numberedAs 3.
  ASSERT_EQ(Run({"fault", "2", "numbered-as", "4"}).exitCode, 0);
  ASSERT_EQ(Run({"rename", "1", "in", "adat1-2", "Zentam ADAT 1 2"}).exitCode, 0);
  ASSERT_EQ(Run({"foreign", "add", "out", "Other Card", "--manufacturer", "5", "--position", "first"}).exitCode, 0);
  HardwareDescription hw = LoadHardwareFile();
  ASSERT_EQ(hw.cards.size(), 2u);
  EXPECT_EQ(hw.cards[1].devNode, 0x42u);
  EXPECT_FALSE(hw.cards[1].Complete());
  EXPECT_EQ(hw.cards[1].numberedAs, 3);
  EXPECT_EQ(hw.cards[0].names.at({Direction::in, kAdat12}), "Zentam ADAT 1 2");
  // Two values were given, so they fill the first two places; the third is 1 with the second card
  // present, where a one-card machine shows 0.
  EXPECT_EQ(hw.States().states, (std::array<std::int32_t, 5>{1, -21, 1, 0, 0})) << "unnamed states keep their value";
  ASSERT_EQ(hw.foreign.size(), 1u);
  EXPECT_EQ(hw.foreign[0].manufacturer, 5);

  auto devices = Run({"devices"});
  EXPECT_EQ(devices.exitCode, 0);
  EXPECT_NE(devices.out.find("0  \"Other Card\"  5/1  foreign"), std::string::npos) << devices.out;
  // Card 2 carries the numeral IV because of the numbered-as fault set above.
  EXPECT_NE(devices.out.find("\"Zentam Analog Out IV\"  190/13  card 2 analog"), std::string::npos) << devices.out;

  // Two cards exist by now, so two removals succeed and the third finds none left.
  ASSERT_EQ(Run({"remove-card"}).exitCode, 0);
  ASSERT_EQ(Run({"remove-card"}).exitCode, 0);
  auto r = Run({"remove-card"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no card to remove"), std::string::npos);
}

TEST_F(ToolTest, AnUnusableDescriptionIsReportedNotGuessed) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the next command reads it.
  std::ofstream(HardwareFilePath()) << "[Card1]\nDevNode=12\n[Card1]\n";
  // Showing a broken description still succeeds and names both clashing lines; add-card, which
  // would have to rewrite the file, fails instead.
  auto show = Run({"show"});
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_NE(show.out.find("NOT USABLE: "), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("line 3: section [Card1] repeats the section of line 1"), std::string::npos) << show.out;
  auto add = Run({"add-card"});
  EXPECT_EQ(add.exitCode, 1);
  EXPECT_NE(add.err.find("the hardware description is not usable"), std::string::npos);
  // Reads the raw text, since going through the parser could not prove that the file is unchanged.
  std::ifstream in(HardwareFilePath());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Card1]\nDevNode=12\n[Card1]\n") << "a file that does not parse is left alone";
}

TEST_F(ToolTest, ShowAndConfigSpeakJsonForScripts) {
  // These three commands set values that the JSON below must repeat. With no cable the rate stays
  // 44100 but lockedRate is 0.
  Run({"cable", "1", "none"});
  Run({"entry", "--delay", "250", "--verb", "getconfig"});
  Run({"clock", "5000"});
  auto r = Run({"--json", "show"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* part : {"\"usable\":true", "\"states\":[1,1,0,0,0]", "\"card\":1", "\"devNode\":4097",
                           "\"cable\":{\"connector\":\"none\",\"rate\":44100,\"lockedRate\":0}",
                           "\"entry\":{\"mode\":\"normal\",\"delayMs\":250,\"verb\":\"getconfig\"}",
                           "\"clock\":{\"manual\":true,\"ms\":5000}"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  auto cfg = Run({"--json", "config", "1"});
  ASSERT_EQ(cfg.exitCode, 0) << cfg.err;
  // Nothing has been stored for this card, yet the values are still printed, such as 44100 for
  // DefaultRate1.
  EXPECT_NE(cfg.out.find("\"stored\":false"), std::string::npos) << cfg.out;
  EXPECT_NE(cfg.out.find("\"Master\":-1"), std::string::npos) << cfg.out;
  EXPECT_NE(cfg.out.find("\"DefaultRate1\":44100"), std::string::npos) << cfg.out;
  EXPECT_EQ(cfg.out.find("\"card\":2"), std::string::npos) << "only the card asked for";
}

TEST_F(ToolTest, TheProgramRunsTheSameCommands) {
  const std::string program = testsupport::ProgramPath("zentam-card");
  auto run = [&](const std::string& args, std::string* out) {
    // The shell splits args into words, and 2>&1 merges the error text into the output, so one
    // string serves both kinds of check.
    testsupport::Output r = testsupport::RunProgram("/bin/sh", {"-c", program + " " + args + " 2>&1"});
    *out = r.out + r.err;
    // A shell reports a command killed by signal n as 128 + n, for example 139 for signal 11.
    // Turning those into -1 keeps a crash from matching an expected exit code.
    return r.status < 128 ? r.status : -1;
  };
  std::string out;
  EXPECT_EQ(run("--json state 1 -21", &out), 0) << out;
  // The change was made by another process, so reading it here shows that it went through the
  // description file.
  EXPECT_EQ(LoadHardwareFile().States().states[1], -21);
  EXPECT_EQ(run("cable 3 none", &out), 2);
  EXPECT_NE(out.find("card 3 does not exist"), std::string::npos) << out;
  EXPECT_EQ(run("", &out), 2);
  EXPECT_NE(out.find("usage: zentam-card"), std::string::npos) << out;
}

TEST_F(ToolTest, RemovalQueryReachesTheRunningProgramsWithTheCardsDeviceNode) {
  std::vector<std::pair<WPARAM, user::DevBroadcastDevnode>> received;
  HWND window = user::CreateWindowHandle([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_DEVICECHANGE) {
      // Decoded while the message is being handled, so the checks after the loop use a stored
      // value and not the pointer in lParam.
      received.push_back({wParam, user::DecodeDevBroadcastDevnode(reinterpret_cast<const void*>(lParam))});
      PostQuitMessage(0);  // the broadcast is handled inside GetMessageA: end the loop from here
      // TRUE answers the query by agreeing to the removal.
      return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  });
  // Must come before the command: this test is the one program that the command's output counts.
  user::ListenForSystemBroadcasts();
  auto r = Run({"remove-query", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("removal query for device node 0x00001001 sent to 1 program"), std::string::npos) << r.out;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  user::StopListeningForSystemBroadcasts();
  DestroyWindow(window);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, DBT_DEVICEQUERYREMOVE);
  EXPECT_EQ(received[0].second.deviceType, DBT_DEVTYP_DEVNODE);
  // Four 32-bit fields make 16 bytes: size, device type, a reserved word and the device node.
  EXPECT_EQ(received[0].second.size, 16u);
  EXPECT_EQ(received[0].second.devnode, DefaultDevNode(0));
}
