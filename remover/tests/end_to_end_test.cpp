// End to end on one emulated machine: zentam-setup lays the installation down,
// the remover takes it away, and zentam-setup --check shows what is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "remover/program.h"
#include "remover/tests/machine.h"
#include "remover/tests/session_trace.h"
#include "user/msgbox.h"
#include "user/session.h"
#include "vcl/application.h"

namespace nuvrel::remover {
namespace {

using testing::Machine;

// The "present" lines of a check report, without their detail.
std::vector<std::string> Present(const std::string& report) {
  std::vector<std::string> present;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("present  ", 0) != 0) continue;
    line = line.substr(9);
    present.push_back(line.substr(0, line.find("  (")));
  }
  return present;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("NUVREL_BIN")) GTEST_SKIP() << "NUVREL_BIN is not set (run through ctest)";
  }
  void TearDown() override { vcl::Application->ProcessMessages(); }
  Machine machine;
};

TEST_F(EndToEndTest, SetupThenRemovalAnsweredYesYesLeavesOnlyWhatTheRemoverKeepsOnPurpose) {
  Machine::Program setup = Machine::RunProgram("zentam-setup");
  ASSERT_EQ(setup.status, 0) << setup.out;
  Machine::Program installed = Machine::RunProgram("zentam-setup --check");
  ASSERT_EQ(installed.status, 0);
  ASSERT_EQ(installed.out.find("missing"), std::string::npos) << installed.out;

  user::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDYES);
  testing::SessionTrace trace;
  EXPECT_EQ(RunRemover(), 0);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_TRUE(testing::Traced(trace.Lines(), "ExitWindowsEx flags=0x6"));

  // The [drivers] line of system.ini is the one item the remover leaves.
  Machine::Program left = Machine::RunProgram("zentam-setup --check");
  EXPECT_EQ(Present(left.out), std::vector<std::string>{"system.ini [drivers] wave line"}) << left.out;
  EXPECT_FALSE(Machine::Exists(machine.InWindows("Nuvrelmix.ini")));
}

TEST_F(EndToEndTest, UnattendedTheRemoverTakesTheDefaultNoAndRemovesNothing) {
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, 0);
  const std::string before = Machine::RunProgram("zentam-setup --check").out;
  const std::string traceFile = machine.Root() + "/trace.log";

  Machine::Program remover =
      Machine::RunProgram("Nuvrelui",
                          "NUVREL_MSGBOX=auto QT_QPA_PLATFORM=offscreen NUVREL_DEBUG=+msgbox,+session "
                          "NUVREL_DEBUG_FILE=" +
                              traceFile);
  EXPECT_EQ(remover.status, 0) << remover.out;
  EXPECT_EQ(Machine::RunProgram("zentam-setup --check").out, before);
  const std::string trace = Machine::Read(traceFile);
  EXPECT_NE(trace.find("MessageBoxA caption=\"Warning\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("answer=7"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("ExitWindowsEx"), std::string::npos) << trace;
}

}  // namespace
}  // namespace nuvrel::remover

namespace nuvrel::remover {
namespace {

// The session ends while the first question waits for its answer: the box
// goes with its default (No), nothing is removed, and the program ends within
// the bound, as Windows ends a program after WM_ENDSESSION.
TEST_F(EndToEndTest, TheSessionEndingAtTheFirstQuestionEndsTheRemoverAndRemovesNothing) {
#ifndef NUVREL_PROGRAMS_SHOW_DIALOGS
  GTEST_SKIP() << "without the Qt presentation a box is answered at once: no box stays up";
#endif
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, 0);
  const std::string before = Machine::RunProgram("zentam-setup --check").out;
  // SIGHUP: the terminal that started it closed.
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    std::filesystem::remove(machine.Root() + "/Nuvrelui.trace");  // each run traces afresh
    Machine::Started remover(machine, "Nuvrelui", "+msgbox,+session");
    ASSERT_TRUE(remover.WaitForTrace("shown caption=\"Warning\"", std::chrono::seconds(30))) << remover.Trace();
    kill(remover.pid(), signo);
    EXPECT_EQ(remover.WaitForExit(user::kEndOfProcessBound + std::chrono::seconds(10)), 0) << remover.Trace();
    const std::string trace = remover.Trace();
    EXPECT_NE(trace.find("end-of-session signal=" + std::to_string(signo)), std::string::npos) << trace;
    EXPECT_NE(trace.find("end-of-session ends=1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("caption=\"Warning\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("answer=7"), std::string::npos) << trace;
    EXPECT_EQ(Machine::RunProgram("zentam-setup --check").out, before);
  }
}

}  // namespace
}  // namespace nuvrel::remover
