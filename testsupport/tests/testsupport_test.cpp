// The shared helpers themselves: what a machine leaves behind, how a child
// process is bounded, how trace lines are found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "testsupport/trace.h"

using namespace nuvrel::testsupport;
using std::chrono::milliseconds;

namespace {

// Copies the value, so it outlives later setenv calls. Unset comes back as nullopt and stays
// distinct from set but empty, which the check after the machine is gone relies on.
std::optional<std::string> Get(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

TEST(Machine, PointsTheEnvironmentAtItsFolderAndRestoresEverythingAfterwards) {
  // One variable starts set, one unset and HOME as the caller left it, so putting back a value and
  // removing a variable are both checked.
  setenv("WINDIR", "/outer/windows", 1);
  unsetenv("NUVREL_RUNTIME_DIR");
  const auto home = Get("HOME");
  setenv("NUVREL_SOMETHING", "outer", 1);
  std::string root;
  {
    Machine machine("ts");
    root = machine.Root();
    EXPECT_EQ(root.rfind("/tmp/nuvrel-ts-", 0), 0u);
    EXPECT_EQ(Get("WINDIR"), root + "/windows");
    EXPECT_EQ(Get("NUVREL_RUNTIME_DIR"), root + "/run");
    EXPECT_EQ(Get("HOME"), root + "/home");
    EXPECT_EQ(Get("XDG_CONFIG_HOME"), root + "/config");
    EXPECT_TRUE(std::filesystem::is_empty(root));  // the programs make their folders on first use
    // Two settings of one name: the restore must bring back "outer", the value before the first of
    // them, and not "inner".
    machine.SetEnv("NUVREL_SOMETHING", "inner");
    machine.SetEnv("NUVREL_SOMETHING", "again");
    machine.UnsetEnv("WINDIR");
    // A read-only folder does not stop the clean-up.
    std::filesystem::create_directories(machine.MakeWinDir() + "/locked/inner");
    // Without write permission on the folder an ordinary user cannot remove "inner" from it, so a
    // plain recursive delete would fail here.
    chmod((machine.WinDir() + "/locked").c_str(), 0500);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_EQ(Get("WINDIR"), "/outer/windows");
  EXPECT_EQ(Get("NUVREL_RUNTIME_DIR"), std::nullopt);
  EXPECT_EQ(Get("HOME"), home);
  EXPECT_EQ(Get("NUVREL_SOMETHING"), "outer");
  unsetenv("WINDIR");
  unsetenv("NUVREL_SOMETHING");
}

TEST(Process, RunGivesBothStreamsAndTheStatus) {
  Environment env = CurrentEnvironment();
  env["GREETING"] = "hello";
  // The shell expands $GREETING, so "hello" on its output proves that the child received the
  // changed environment.
  Output r = RunProgram("/bin/sh", {"-c", "echo $GREETING; echo oops >&2; exit 3"}, env, milliseconds(10000));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "hello\n");
  EXPECT_EQ(r.err, "oops\n");
}

TEST(Process, ReadsAreBoundedAndAHangingChildIsKilled) {
  pid_t pid;
  {
    // With exec, sleep takes over the shell's own process: the pid checked below is the one that
    // hangs, and no second process keeps the pipes open.
    Process child("/bin/sh", {"-c", "echo first; echo second; exec sleep 600"}, CurrentEnvironment(),
                  Process::Streams::kPipes);
    pid = child.Pid();
    EXPECT_EQ(child.ReadLine(milliseconds(10000)), "first");
    // The match uses up "second", so the next read has no line left while sleep still holds the
    // pipe open.
    EXPECT_TRUE(child.WaitForLine("sec", milliseconds(10000)));
    EXPECT_EQ(child.ReadLine(milliseconds(50)), std::nullopt);  // nothing more: late, not stuck
    EXPECT_EQ(child.Wait(milliseconds(50)), std::nullopt);
    EXPECT_TRUE(child.Running());
  }
  // Signal 0 only asks whether the pid exists. An ended but unreaped child would still count, so a
  // failure here shows that it was reaped too.
  EXPECT_NE(kill(pid, 0), 0);  // killed and reaped
  // The time limit costs the status but not the text: what was written before the kill is still
  // returned.
  Output late = RunProgram("/bin/sh", {"-c", "echo partial; exec sleep 600"}, milliseconds(200));
  EXPECT_EQ(late.status, -1);
  EXPECT_EQ(late.out, "partial\n");
}

TEST(Process, ASignalShowsInTheStatusAndAMissingProgramThrows) {
  Process child("/bin/sh", {"-c", "exec sleep 600"}, CurrentEnvironment(), "");
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(milliseconds(10000)), 128 + SIGTERM);
  EXPECT_THROW(Process("/nonexistent/program", {}, CurrentEnvironment()), std::runtime_error);
}

TEST(TraceFile, WaitsForALineWithThePiecesInOrderFromAMark) {
  Machine machine("ts");
  TraceFile trace(machine.Root() + "/trace");
  Environment env = CurrentEnvironment();
  trace.Into(env, "+all");
  EXPECT_EQ(env["NUVREL_DEBUG_FILE"], trace.Path());
  // The doubled backslashes leave \n for the shell's printf to turn into newlines. The file then
  // holds two ended lines and a third without its newline.
  ASSERT_EQ(RunProgram("/bin/sh", {"-c", "printf 'a b c\\nc b a\\nunfinished' >> \"$NUVREL_DEBUG_FILE\""}, env).status, 0);
  EXPECT_EQ(trace.Lines().size(), 2u);  // the unfinished line is not one yet
  // "a b c" has no "a" after its "c", so the second line is the first match. A limit of 0 still
  // looks once.
  EXPECT_EQ(trace.WaitFor({"c", "a"}, milliseconds(0)), "c b a");
  // Starting at index 1 skips "a b c", and "c b a" has no "c" after its "a".
  EXPECT_EQ(trace.WaitFor({"a", "c"}, milliseconds(0), 1), std::nullopt);
  EXPECT_EQ(trace.WaitFor({"unfinished"}, milliseconds(30)), std::nullopt);
  EXPECT_EQ(trace.Mark(), 2u);
}

TEST(Process, AForkedBodyTalksThroughItsStreamsAndEndsWithItsResult) {
  Process copy(
      [] {
        char line[64] = {};
        if (std::fgets(line, sizeof line, stdin) == nullptr) return 2;
        // fgets keeps the newline, so this text ends the line that ReadLine waits for. The 2 above
        // sets missing input apart from the expected 7.
        std::printf("got %s", line);
        return 7;
      },
      Process::Streams::kPipesWithInput);
  ASSERT_TRUE(copy.Write("ping\n"));
  EXPECT_EQ(copy.ReadLine(milliseconds(10000)), "got ping");
  Output end = copy.Finish(milliseconds(10000));
  EXPECT_EQ(end.status, 7);

  // A copy reading to the end of its input ends when the test closes it.
  Process reader(
      [] {
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
      },
      Process::Streams::kPipesWithInput);
  // fgetc blocks while the pipe's writing end is open; closing it delivers EOF and lets the body
  // return 0.
  reader.CloseInput();
  EXPECT_EQ(reader.Wait(milliseconds(10000)), 0);
}
