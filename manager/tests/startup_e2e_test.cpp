// The manager's start-up as a person sees it, unattended: the real program on
// the virtual card, message boxes answered with their default button, every
// box and tray change traced into a file that the test reads.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "card/hardware.h"
#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "profile/profile.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "testsupport/trace.h"
#include "user/session.h"

using namespace nuvrel;

namespace {

class ManagerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("e2e");
    root_ = machine_->Root();
    card::RegisterDriverModule();
    card::Install();
    trace_.emplace(root_ + "/trace");
  }
  void TearDown() override {
    program_.reset();
    trace_.reset();
    machine_.reset();
  }

  void Tool(std::vector<std::string> args) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // Starts the program; its output goes to `errFile` when one is given.
  // `msgbox`: NUVREL_MSGBOX for the run; nullptr shows the boxes
  // (offscreen) and waits for them to be answered.
  void Start(const std::string& errFile = "", const char* msgbox = "auto") {
    testsupport::Environment env = testsupport::CurrentEnvironment();
    if (msgbox) env["NUVREL_MSGBOX"] = msgbox;
    trace_->Into(env, "+msgbox,+shell,+session");
    env["QT_QPA_PLATFORM"] = "offscreen";
    program_.emplace(testsupport::ProgramPath("Nuvrel95"), std::vector<std::string>{}, env, errFile);
  }

  // The next trace line, waiting for it (up to a generous bound that only a
  // broken program reaches); "" when none came.
  std::string NextLine() { return trace_->NextLine(std::chrono::seconds(20)).value_or(""); }

  // Trace lines until the program ends; its exit status. A program that has
  // not ended within the bound is killed (status 128 + SIGKILL).
  int WaitForEnd(std::vector<std::string>& lines, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    auto status = program_->Wait(bound);
    int result = status ? *status : program_->Kill();
    while (auto line = trace_->NextLine(std::chrono::milliseconds(0))) lines.push_back(*line);
    return result;
  }

  // Lines until the tray icon was added (or the program ended first).
  std::vector<std::string> UntilResident() {
    std::vector<std::string> lines;
    for (std::string l; !(l = NextLine()).empty();) {
      lines.push_back(l);
      if (l.find("tray-add") != std::string::npos) break;
    }
    return lines;
  }

  static std::vector<std::string> Boxes(const std::vector<std::string>& lines) {
    std::vector<std::string> boxes;
    for (const auto& l : lines)
      if (l.find("MessageBoxA") != std::string::npos) boxes.push_back(l);
    return boxes;
  }

  std::optional<testsupport::Machine> machine_;
  std::optional<testsupport::TraceFile> trace_;
  std::optional<testsupport::Process> program_;
  std::string root_;
};

}  // namespace

// Ended by a signal, it ends as at the end of the session: its windows close
// (saving their state), the tray icon goes, exit status 0. SIGHUP comes when
// the terminal that started it closes.
TEST_F(ManagerProgram, AReadyDriverStaysResidentUntilTheSessionEnds) {
  Tool({"states", "1", "1", "1", "0", "5"});
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    Start();
    auto lines = UntilResident();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("tray-add"), std::string::npos);
    EXPECT_NE(lines.back().find("tip=\"Einstellungen für Zentam\" result=1"), std::string::npos) << lines.back();
    EXPECT_TRUE(Boxes(lines).empty());
    program_->Signal(signo);
    std::vector<std::string> rest;
    EXPECT_EQ(WaitForEnd(rest), 0);
    ASSERT_FALSE(rest.empty());
    EXPECT_NE(rest.front().find("end-of-session signal=" + std::to_string(signo)), std::string::npos) << rest.front();
    EXPECT_NE(rest.back().find("tray-delete"), std::string::npos) << rest.back();
  }
}

TEST_F(ManagerProgram, FailedDriverStatesShowTheirBoxesAndEnd) {
  struct Case {
    std::vector<std::string> states;
    std::vector<std::string> texts;  // a piece of each expected box, in order
  } cases[] = {
      {{"states", "-21", "-21"}, {"Karte #1 konnte nicht initialisiert werden."}},
      {{"states", "-21", "1"}, {"Karte #0 konnte nicht initialisiert werden."}},
      {{"states", "-17", "-21"}, {}},
      {{"states", "-27", "-21", "-21"}, {"Falsche Version des Moduls Nuvrel.VXD"}},
      {{"states", "-7", "1", "-25"}, {"Fehler beim Lesen der Systemregistrierung", "Karte #2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.states[1]);
    Tool(c.states);
    Start();
    std::vector<std::string> lines;
    EXPECT_EQ(WaitForEnd(lines), 0);
    auto boxes = Boxes(lines);
    ASSERT_EQ(boxes.size(), c.texts.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_NE(boxes[i].find(c.texts[i]), std::string::npos) << boxes[i];
    for (const auto& l : lines) EXPECT_EQ(l.find("tray-add"), std::string::npos);
  }
}

TEST_F(ManagerProgram, AReadyDriverWithoutCardsSaysSoAndStaysResident) {
  Tool({"remove-card", "1"});
  Tool({"states", "1"});
  Start();
  auto lines = UntilResident();
  auto boxes = Boxes(lines);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("caption=\"Fehler\" text=\"Zentam Treiber konnte nicht geöffnet werden.\""),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(lines.back().find("tray-add"), std::string::npos);
  program_->Signal(SIGTERM);
  std::vector<std::string> rest;
  EXPECT_EQ(WaitForEnd(rest), 0);
}

TEST_F(ManagerProgram, AfterTheDriverWasRemovedItSaysSoOnceAndInstallsNothing) {
  // What the remover leaves behind: system.ini without the driver's line, no module file.
  ASSERT_TRUE(WritePrivateProfileStringA("drivers", "wave", nullptr, "system.ini"));
  ASSERT_EQ(unlink(card::HardwareFilePath().c_str()), 0);
  const std::string errFile = root_ + "/stderr";
  Start(errFile);
  std::vector<std::string> lines;
  EXPECT_EQ(WaitForEnd(lines), 0);
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("tray-add"), std::string::npos) << l;
    EXPECT_EQ(l.find("MessageBoxA"), std::string::npos) << l;
    EXPECT_EQ(l.find("rundll"), std::string::npos) << "no state query without a driver: " << l;
  }
  // The program's own lines; the presentation's toolkit may add its own notes.
  std::vector<std::string> own;
  std::ifstream in(errFile);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("Nuvrel95", 0) == 0) own.push_back(l);
  EXPECT_EQ(own, std::vector<std::string>{"Nuvrel95: the Zentam driver is not installed in " + root_ +
                                          "/windows; install it with zentam-setup"});
  EXPECT_FALSE(card::DriverInstalled());
  EXPECT_EQ(access(card::HardwareFilePath().c_str(), F_OK), -1);
}

// The session ends while a driver error box waits for the user (no
// NUVREL_MSGBOX): the box goes, no further box comes, and the program ends
// within the bound, as Windows ends a program after WM_ENDSESSION.
TEST_F(ManagerProgram, TheSessionEndingWhileADriverErrorBoxIsUpEndsTheProgram) {
#ifndef NUVREL_PROGRAMS_SHOW_DIALOGS
  GTEST_SKIP() << "without the Qt presentation a box is answered at once: no box stays up";
#endif
  Tool({"states", "-21", "-21", "-22"});
  Start("", nullptr);
  std::string line;
  while (!(line = NextLine()).empty() && line.find("shown caption=") == std::string::npos) {
  }
  ASSERT_NE(line.find("shown caption=\"Zentam Initialisierungsfehler\""), std::string::npos) << line;
  program_->Signal(SIGTERM);
  std::vector<std::string> lines;
  EXPECT_EQ(WaitForEnd(lines, user::kEndOfProcessBound + std::chrono::seconds(10)), 0);
  auto boxes = Boxes(lines);
  ASSERT_EQ(boxes.size(), 2u);  // the open one, and the second card's, unseen
  EXPECT_NE(boxes[0].find("Karte #1"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("session=ended"), std::string::npos) << boxes[1];
  bool ended = false;
  for (const auto& l : lines) ended = ended || l.find("end-of-session ends=1") != std::string::npos;
  EXPECT_TRUE(ended);
}
