// End to end on one emulated machine: zentam-setup lays the installation down,
// the remover takes it away, and zentam-setup --check shows what is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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

namespace nuvrel::remover {
namespace {

// The manager holds the driver while it runs. Rewriting the driver's file
// (zentam-card, zentam-setup: a new file renamed over the old one) does not
// end that: the remover still finds the driver in use and removes nothing
// until the manager has ended.
TEST_F(EndToEndTest, TheDriverStaysInUseWhileTheManagerRunsHoweverItsFileIsRewritten) {
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, 0);
  Machine::Started manager(machine, "Nuvrel95", "+wavemsg");
  ASSERT_TRUE(manager.WaitForTrace("driver-load key=wave module=\"Nuvrel.DRV\" result=1", std::chrono::seconds(30)))
      << manager.Trace();
  struct stat first;
  ASSERT_EQ(stat(machine.InSystem("Nuvrel.DRV").c_str(), &first), 0);
  Machine::Program devnode = Machine::RunProgram("zentam-card devnode 1 0x1234");
  ASSERT_EQ(devnode.status, 0) << devnode.out;
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, 0);
  struct stat rewritten;
  ASSERT_EQ(stat(machine.InSystem("Nuvrel.DRV").c_str(), &rewritten), 0);
  ASSERT_NE(rewritten.st_ino, first.st_ino) << "the file was replaced";
  const std::string before = Machine::RunProgram("zentam-setup --check").out;

  const std::string traceFile = machine.Root() + "/remover.trace";
  const std::string environment = "QT_QPA_PLATFORM=offscreen NUVREL_DEBUG=+msgbox NUVREL_DEBUG_FILE=" + traceFile;
  Machine::Program remover = Machine::RunProgram("Nuvrelui", "NUVREL_MSGBOX=yes " + environment);
  EXPECT_EQ(remover.status, 1) << remover.out;
  const std::string trace = Machine::Read(traceFile);
  EXPECT_NE(trace.find("Zentam Drivers are still in use."), std::string::npos) << trace;
  EXPECT_EQ(trace.find("successfully removed"), std::string::npos) << trace;
  EXPECT_EQ(Machine::RunProgram("zentam-setup --check").out, before);

  // With the manager gone, the driver is free again.
  kill(manager.pid(), SIGKILL);
  manager.WaitForExit(std::chrono::seconds(10));
  EXPECT_EQ(Machine::RunProgram("Nuvrelui", "NUVREL_MSGBOX=yes,no " + environment).status, 0);
  EXPECT_FALSE(Machine::Exists(machine.InSystem("Nuvrel.DRV")));
}

// Links in the information folders: the one that leads to a file naming the
// driver goes (its target stays), the others stay, and the removal runs to
// its end.
TEST_F(EndToEndTest, LinksInTheInformationFoldersDoNotStopTheRemoval) {
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, 0);
  const std::string target = machine.Root() + "/outside/driver.inf";
  Machine::Write(target, "[Files]\r\nNuvrel.DRV\r\n");
  Machine::Link(target, machine.InWindows("INF/oem40.inf"));
  Machine::Link("/dev/null", machine.InWindows("INF/oem41.inf"));
  Machine::Link(machine.Root() + "/nowhere", machine.InWindows("INF/OTHER/gone.inf"));

  Machine::Program remover = Machine::RunProgram("Nuvrelui", "NUVREL_MSGBOX=yes,no QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(remover.status, 0) << remover.out;
  EXPECT_FALSE(Machine::Exists(machine.InWindows("INF/oem40.inf")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("INF/oem41.inf")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("INF/OTHER/gone.inf")));
  EXPECT_EQ(Machine::Read(target), "[Files]\r\nNuvrel.DRV\r\n");
  Machine::Program left = Machine::RunProgram("zentam-setup --check");
  EXPECT_EQ(Present(left.out), std::vector<std::string>{"system.ini [drivers] wave line"}) << left.out;
}

}  // namespace
}  // namespace nuvrel::remover
