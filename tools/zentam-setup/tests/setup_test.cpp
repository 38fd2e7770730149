// zentam-setup: laying down and checking an installation, in-process and as
// the program, on a fresh emulated machine.
#include "setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "remover/tests/machine.h"
#include "remover/tests/snapshot.h"
#include "shell/autostart.h"

namespace nuvrel::setup {
namespace {

using remover::testing::Machine;

// The two streams are kept apart so that a test can require one of them to be empty.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Calls the overload that takes the manager, so the expected entry text does not depend on where
// the test program sits.
Result RunSetup(std::vector<std::string> args, const std::string& manager = "/opt/zentam/bin/Nuvrel95") {
  std::ostringstream out, err;
  int status = Run(args, out, err, manager);
  return {status, out.str(), err.str()};
}

// Compares whole lines: a line that merely contains the text, or goes on after it, does not count.
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);)
    if (l == line) return true;
  return false;
}

// rfind from position 0 can match only at the start of the line, which makes it a prefix test. The
// report's closing line starts with a number, so "present" inside it is not counted.
int CountLines(const std::string& text, const std::string& start) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(start, 0) == 0) ++n;
  return n;
}

class SetupTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test sees what another laid down.
  Machine machine;
};

TEST_F(SetupTest, CheckOnAnEmptyMachineFindsNothingAndSaysSoInItsStatus) {
  Result check = RunSetup({"--check"});
  EXPECT_EQ(check.status, kNothingPresent);
  EXPECT_EQ(CountLines(check.out, "present"), 0);
  // The exact number of items is left open; the bound only rules out a report that lists next to
  // nothing.
  EXPECT_GT(CountLines(check.out, "missing"), 10) << check.out;
  EXPECT_NE(check.out.find("0 of "), std::string::npos) << check.out;
}

TEST_F(SetupTest, SetupLaysDownEveryItemTheCheckKnows) {
  Result setup = RunSetup({});
  ASSERT_EQ(setup.status, kOk) << setup.err;
  EXPECT_EQ(CountLines(setup.out, "missing"), 0) << setup.out;

  Result check = RunSetup({"--check"});
  EXPECT_EQ(check.status, kOk);
  EXPECT_EQ(CountLines(check.out, "missing"), 0) << check.out;
  // Both runs end in the same report, so equal text also shows that checking left the listed items
  // as they were.
  EXPECT_EQ(check.out, setup.out);
  EXPECT_TRUE(Machine::Exists(machine.InSystem("Nuvrel.DRV")));
}

TEST_F(SetupTest, BadArgumentsAreNamedAndLayNothingDown) {
  // "check" lacks its dashes, and in the last case a valid option comes first: a good argument
  // does not make up for a bad one after it.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"check"}, {"--check", "--keep-hardware"}, {"--keep-hardware", "extra"}};
  for (const auto& args : cases) {
    Result bad = RunSetup(args);
    EXPECT_EQ(bad.status, kUsage) << args[0];
    EXPECT_NE(bad.err.find("zentam-setup: "), std::string::npos);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
    // For a refused command line the usage goes to the error stream; only --help prints it as a
    // result.
    EXPECT_EQ(bad.out, "");
  }
  // The four refused runs shared this machine, so one check at the end covers them together.
  EXPECT_EQ(RunSetup({"--check"}).status, kNothingPresent);
}

TEST_F(SetupTest, KeepHardwareKeepsAUsableDriverDescription) {
  ASSERT_EQ(RunSetup({}).status, kOk);
  // One added newline makes the file differ from what setup writes while the driver stays usable,
  // so the byte comparisons below can tell kept from rewritten.
  const std::string driver = Machine::Read(machine.InSystem("Nuvrel.DRV")) + "\n";
  Machine::Write(machine.InSystem("Nuvrel.DRV"), driver);  // a harmless hand edit
  ASSERT_EQ(RunSetup({"--keep-hardware"}).status, kOk);
  EXPECT_EQ(Machine::Read(machine.InSystem("Nuvrel.DRV")), driver);
  // The counterpart: without the option the edited file is replaced, which shows that the option
  // was what kept it above.
  ASSERT_EQ(RunSetup({}).status, kOk);
  EXPECT_NE(Machine::Read(machine.InSystem("Nuvrel.DRV")), driver);
}

// The Run key's Linux twin: an autostart entry in the configuration folder
// that starts the manager on this machine.
TEST_F(SetupTest, SetupWritesTheAutostartEntryThatStartsTheManagerOnThisMachine) {
  // The path depends on the Windows directory, so it is asked for rather than spelled out; only
  // its folder is checked literally.
  const std::string entry = autostart::EntryPath(machine.Windows());
  EXPECT_EQ(entry.rfind(machine.Config() + "/autostart/", 0), 0u) << entry;
  EXPECT_NE(RunSetup({"--check"}).out.find("missing  autostart entry  (" + entry + ")"), std::string::npos);

  ASSERT_EQ(RunSetup({}).status, kOk);
  const std::string text = Machine::Read(entry);
  EXPECT_TRUE(HasLine(text, "Exec=env \"WINDIR=" + machine.Windows() + "\" \"/opt/zentam/bin/Nuvrel95\"")) << text;
  EXPECT_TRUE(HasLine(text, "TryExec=/opt/zentam/bin/Nuvrel95")) << text;
  EXPECT_NE(RunSetup({"--check"}).out.find("present  autostart entry  (" + entry + ")"), std::string::npos);

  // The program starts the manager that sits beside it.
  const char* bin = std::getenv("NUVREL_BIN");
  if (!bin) GTEST_SKIP() << "NUVREL_BIN is not set (run through ctest)";
  // The real program works out the manager from its own location, so this run replaces the /opt
  // path written in-process above with one in the folder of the built programs.
  ASSERT_EQ(Machine::RunProgram("zentam-setup").status, kOk);
  EXPECT_TRUE(HasLine(Machine::Read(entry), "TryExec=" + std::string(bin) + "/Nuvrel95")) << Machine::Read(entry);
}

// Paths come from outside (WINDIR, where the programs are installed): one the
// entry cannot carry is named before anything is laid down.
TEST_F(SetupTest, APathTheAutostartEntryCannotCarryStopsTheSetupBeforeAnythingIsLaidDown) {
  // Each case spoils one path and leaves the other usable, so the expected error can come from one
  // cause only.
  struct Case {
    std::string windows, manager, error;
  };
  // A line break would end the Exec line early, and the byte F6 cannot occur in UTF-8. The entry
  // starts the manager through env, which takes a leading argument with '=' in it as a variable to
  // set, not as the program to run.
  const std::vector<Case> cases = {
      {machine.Root() + "/line\nbreak", "/opt/zentam/bin/Nuvrel95", "control character"},
      {machine.Root() + "/latin1 J\xF6rg", "/opt/zentam/bin/Nuvrel95", "not UTF-8"},
      {machine.Windows(), "/opt/a=b/Nuvrel95", "'='"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows + " | " + c.manager);
    // Set again for each case, because the setup takes its machine from the environment and not
    // from an argument.
    setenv("WINDIR", c.windows.c_str(), 1);
    Result setup = RunSetup({}, c.manager);
    EXPECT_EQ(setup.status, kFailed);
    EXPECT_NE(setup.err.find("zentam-setup: "), std::string::npos);
    EXPECT_NE(setup.err.find(c.error), std::string::npos) << setup.err;
    EXPECT_EQ(RunSetup({"--check"}).status, kNothingPresent);
    // Not even the folder may appear: the entry text is tried before the driver is laid down, and
    // the entry is written after it.
    EXPECT_FALSE(Machine::Exists(machine.Config() + "/autostart"));
  }
}

// One machine under every spelling of its folder: one autostart entry (one
// manager starting with the session) and one card state.
TEST_F(SetupTest, EverySpellingOfTheMachineGetsOneAutostartEntryAndOneRuntimeFolder) {
  namespace fs = std::filesystem;
  // The other spellings differ only in slashes and dots; the alias has another name, so it matches
  // only if links are resolved.
  fs::create_symlink(machine.Windows(), machine.Root() + "/alias");
  for (const std::string& spelling : {machine.Windows(), machine.Root() + "//windows", machine.Windows() + "/.",
                                      machine.Root() + "/./windows", machine.Root() + "/alias"}) {
    SCOPED_TRACE(spelling);
    setenv("WINDIR", spelling.c_str(), 1);
    Result setup = RunSetup({});
    ASSERT_EQ(setup.status, kOk) << setup.err;
    // The expected path is the one for the plain spelling, whichever spelling the run was given.
    EXPECT_NE(setup.out.find("present  autostart entry  (" + autostart::EntryPath(machine.Windows()) + ")"),
              std::string::npos)
        << setup.out;
  }
  std::vector<std::string> entries, runtime;
  for (const auto& e : fs::directory_iterator(machine.Config() + "/autostart")) entries.push_back(e.path());
  for (const auto& e : fs::directory_iterator(machine.Root() + "/run")) runtime.push_back(e.path());
  // Comparing the whole list checks the number and the name at once: a second entry from any of
  // the five runs would make it longer.
  EXPECT_EQ(entries, std::vector<std::string>{autostart::EntryPath(machine.Windows())});
  EXPECT_EQ(runtime.size(), 1u);
  // The last run went through the alias, yet the entry must name the real folder.
  EXPECT_TRUE(HasLine(Machine::Read(entries.front()),
                      "Exec=env \"WINDIR=" + machine.Windows() + "\" \"/opt/zentam/bin/Nuvrel95\""));
}

// A WINDIR whose folder name holds a backslash would reach another folder
// through every Windows path ("p\q" read as "p/q"): every program refuses it
// with one line before reading or writing anything, and the machine at
// "p/q" stays as it was.
TEST_F(SetupTest, AWindirWithABackslashIsRefusedByEveryProgramAndTheOtherMachineStays) {
  const char* bin = std::getenv("NUVREL_BIN");
  if (!bin) GTEST_SKIP() << "NUVREL_BIN is not set (run through ctest)";
  // The folder that the refused path would turn into if its backslash were read as a separator. It
  // gets a complete installation first, so that a program reaching it would have something to
  // change.
  const std::string other = machine.Root() + "/p/q";
  ASSERT_EQ(Machine::RunProgram("zentam-setup", "WINDIR='" + other + "'").status, kOk);
  // Taken of the whole root, not just of p/q, so stray files elsewhere under it show up as well.
  const auto before = remover::testing::Snapshot(machine.Root());
  const std::string windir = machine.Root() + "/p\\q";
  for (const std::string program : {"zentam-setup", "zentam-setup --check", "Nuvrelui", "Nuvrel95",
                                    "zentam-card devnode 1 0x99", "rundll Nuvrel.DRV,DriverConfig getstates"}) {
    SCOPED_TRACE(program);
    Machine::Program run =
        Machine::RunProgram(program, "WINDIR='" + windir + "' NUVREL_MSGBOX=yes,yes QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.status, 1);
    // The first word is the name the message starts with: "zentam-setup --check" gives
    // "zentam-setup". Without a space, find returns npos and substr keeps the whole string.
    const std::string name = program.substr(0, program.find(' '));
    EXPECT_EQ(run.out, name + ": WINDIR " + windir +
                           " cannot be used: its path holds a backslash, which Windows paths read as a separator "
                           "(name a folder without one)\n");
  }
  // One comparison after the loop covers the six runs together.
  EXPECT_EQ(remover::testing::Snapshot(machine.Root()), before);
  EXPECT_FALSE(Machine::Exists(windir));
}

// More wave drivers than keys that are read: refused with a clear error,
// nothing laid down.
TEST_F(SetupTest, ASystemIniWithEveryWaveKeyTakenIsRefusedAndNothingIsLaidDown) {
  // Builds ten entries, from "wave=w0.drv" and "wave1=w1.drv" up to "wave9=w9.drv"; the first key
  // carries no number.
  std::string drivers = "[drivers]\r\n";
  for (int n = 0; n < 10; ++n)
    drivers += (n == 0 ? std::string("wave") : "wave" + std::to_string(n)) + "=w" + std::to_string(n) + ".drv\r\n";
  Machine::Write(machine.InWindows("system.ini"), drivers);
  Result setup = RunSetup({});
  EXPECT_EQ(setup.status, kFailed);
  EXPECT_NE(setup.err.find("zentam-setup: system.ini [drivers] lists a wave driver under every key"), std::string::npos)
      << setup.err;
  // The file must come back byte for byte, so a half-made edit before the refusal would fail here.
  EXPECT_EQ(Machine::Read(machine.InWindows("system.ini")), drivers);
  EXPECT_EQ(RunSetup({"--check"}).status, kNothingPresent);
  EXPECT_FALSE(Machine::Exists(machine.Config() + "/autostart"));
}

// The program itself: the same report and the exit status a script reads.
TEST_F(SetupTest, TheProgramReportsThroughItsExitStatus) {
  // Runs in-process cannot show what main hands to the shell, so this test needs the built
  // programs.
  const char* bin = std::getenv("NUVREL_BIN");
  if (!bin) GTEST_SKIP() << "NUVREL_BIN is not set (run through ctest)";
  auto run = [](const std::string& args) { return Machine::RunProgram("zentam-setup " + args); };
  // The order matters: this check has to come before the run that installs.
  EXPECT_EQ(run("--check").status, kNothingPresent);
  EXPECT_EQ(run("").status, kOk);
  auto check = run("--check");
  EXPECT_EQ(check.status, kOk);
  // The two sides use different manager paths, but the report is not given the manager, so the
  // texts can be compared whole.
  EXPECT_EQ(check.out, RunSetup({"--check"}).out);
  EXPECT_EQ(run("--nonsense").status, kUsage);
}

}  // namespace
}  // namespace nuvrel::setup
