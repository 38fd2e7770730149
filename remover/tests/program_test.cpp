// The remover's run as a whole, in this process: the first question, the wave
// driver check, the removal and the restart.
#include "remover/program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/module.h"
#include "remover/tests/boxes.h"
#include "remover/tests/machine.h"
#include "remover/tests/session_trace.h"
#include "remover/tests/snapshot.h"
#include "testsupport/process.h"
#include "user/msgbox.h"
#include "vcl/application.h"

namespace nuvrel::remover {
namespace {

using testing::Machine;
using testing::SessionTrace;
using testing::Traced;

class RemoverProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The end of the session the restart asked for reaches this process's queue.
    vcl::Application->ProcessMessages();
  }
  Machine machine;
  user::testing::ScriptedMessageBoxes boxes;
};

TEST_F(RemoverProgramTest, AnythingButYesToTheFirstQuestionLeavesTheMachineUntouched) {
  for (bool scripted : {true, false}) {
    SCOPED_TRACE(scripted ? "answered No" : "default button");
    machine.LayDownInstallation();
    auto before = testing::Snapshot(machine.Windows());
    if (scripted) boxes.Answer(IDNO);
    std::size_t first = boxes.Boxes().size();

    EXPECT_EQ(RunRemover(), 0);
    ASSERT_EQ(boxes.Boxes().size(), first + 1);
    EXPECT_TRUE(testing::IsBox(boxes.Boxes()[first], testing::ConfirmBox()));
    EXPECT_EQ(boxes.Boxes()[first].defaultButton, IDNO);
    EXPECT_EQ(testing::Snapshot(machine.Windows()), before);
  }
  EXPECT_EQ(vcl::Application->Title(), "Zentam Deinstallation");
}

// Another program has the wave driver loaded: its file cannot be deleted, and
// the remover stops before anything else is removed. A link at the driver's
// name is judged by the file it leads to, as the driver was loaded through it.
TEST_F(RemoverProgramTest, AWaveDriverHeldByARunningProgramStopsEverythingWithTheStillInUseMessage) {
  for (bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "a link to the driver" : "the driver file");
    machine.LayDownInstallation();
    if (throughLink) {
      const std::string elsewhere = machine.Root() + "/elsewhere/Nuvrel.DRV";
      Machine::Write(elsewhere, Machine::Read(machine.InSystem("Nuvrel.DRV")));
      std::remove(machine.InSystem("Nuvrel.DRV").c_str());
      Machine::Link(elsewhere, machine.InSystem("Nuvrel.DRV"));
    }
    // Another process holds the driver loaded until its input ends.
    testsupport::Process holder(
        [&] {
          files::LoadedModule driver(machine.InSystem("Nuvrel.DRV"));
          std::puts(driver.loaded() ? "1" : "0");
          std::fflush(stdout);
          char c;
          while (read(STDIN_FILENO, &c, 1) > 0) {
          }
          return 0;
        },
        testsupport::Process::Streams::kPipesWithInput);
    ASSERT_EQ(holder.ReadLine(std::chrono::seconds(30)), "1");

    auto before = testing::Snapshot(machine.Windows());
    std::size_t first = boxes.Boxes().size();
    boxes.Answer(IDYES);
    EXPECT_EQ(RunRemover(), 1);
    holder.CloseInput();
    holder.Wait(std::chrono::seconds(30));

    ASSERT_EQ(boxes.Boxes().size(), first + 2);
    EXPECT_TRUE(testing::IsBox(boxes.Boxes()[first + 1], testing::DriverInUseBox()));
    EXPECT_EQ(testing::Snapshot(machine.Windows()), before);
  }
}

// What cannot be read cannot be judged: a damaged or unreadable registry
// file or system.ini stops the removal with the error of its step before the
// first change, instead of being taken for "nothing there".
TEST_F(RemoverProgramTest, ARegistryOrSystemIniThatCannotBeReadStopsBeforeAnythingIsRemoved) {
  const struct {
    const char* name;
    const char* file;    // in the Windows directory
    bool folder;         // replaced by a folder, which cannot be read as a file
    const char* error;   // text of the ERemoveError
  } cases[] = {
      {"damaged SYSTEM.REG", "SYSTEM.REG", false, "Could not remove registry entry HKEY_LOCAL_MACHINE."},
      {"damaged USER.REG", "USER.REG", false, "Could not remove registry entry HKEY_CURRENT_USER."},
      {"SYSTEM.REG that is a folder", "SYSTEM.REG", true, "Could not remove registry entry HKEY_LOCAL_MACHINE."},
      {"system.ini that is a folder", "system.ini", true, "Could not update \"system.ini\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.LayDownInstallation();
    const std::string file = machine.InWindows(c.file);
    const std::string kept = Machine::Read(file);
    std::filesystem::remove_all(file);
    if (c.folder)
      std::filesystem::create_directories(file + "/inside");
    else
      Machine::Write(file, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\r\n");
    auto before = testing::Snapshot(machine.Windows());
    std::size_t first = boxes.Boxes().size();
    boxes.Answer(IDYES);

    EXPECT_EQ(RunRemover(), 1);
    ASSERT_EQ(boxes.Boxes().size(), first + 2);
    EXPECT_TRUE(testing::IsBox(boxes.Boxes()[first + 1], testing::RemoveErrorBox(c.error)));
    EXPECT_EQ(testing::Snapshot(machine.Windows()), before);
    EXPECT_TRUE(Machine::Exists(machine.InSystem("Nuvrel.DRV")));
    std::filesystem::remove_all(file);
    Machine::Write(file, kept);
  }
}

TEST_F(RemoverProgramTest, YesToBothQuestionsRemovesTheInstallationAndRestartsTheEmulatedSession) {
  machine.LayDownInstallation();
  SessionTrace trace;
  boxes.Answer(IDYES);
  boxes.Answer(IDYES);
  EXPECT_EQ(RunRemover(), 0);

  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::ConfirmBox()));
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[1], testing::RestartBox()));
  EXPECT_EQ(boxes.UnscriptedCount(), 0);
  EXPECT_FALSE(Machine::Exists(machine.InSystem("Nuvrel.DRV")));
  for (const std::string& file : machine.InstalledFiles()) EXPECT_FALSE(Machine::Exists(file)) << file;
  EXPECT_TRUE(Traced(trace.Lines(), "ExitWindowsEx flags=0x6"));
}

TEST_F(RemoverProgramTest, NoRestartWithoutYesToTheLastQuestionOrAfterAFailure) {
  const struct {
    const char* name;
    bool failRegistry;
    int status;
  } cases[] = {{"No to the restart", false, 0}, {"registry key stays", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.LayDownInstallation();
    Machine::Write(machine.InSystem("Nuvrel.DRV"), "driver");
    if (c.failRegistry) registry::testing::FailDeletionOf(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\ASIO Zentam");
    SessionTrace trace;
    boxes.Answer(IDYES);
    boxes.Answer(c.failRegistry ? IDOK : IDNO);
    EXPECT_EQ(RunRemover(), c.status);
    EXPECT_EQ(boxes.ScriptLeft(), 0u);
    EXPECT_FALSE(Traced(trace.Lines(), "ExitWindowsEx"));
    registry::testing::ClearDeletionFailures();
  }
}

}  // namespace
}  // namespace nuvrel::remover
