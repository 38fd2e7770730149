// The programs' command lines as a person meets them from a terminal: each
// answers --help and --version without touching a machine, refuses what it
// does not take by its name, says in one line that it has no display to show
// windows on, and the manager says where its icon went when a terminal
// started it (and nothing when the session's autostart did).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "testsupport/trace.h"

namespace {

namespace fs = std::filesystem;
using nuvrel::testsupport::Environment;
using nuvrel::testsupport::Output;
using nuvrel::testsupport::Process;

constexpr std::chrono::milliseconds kBound{30000};  // only a broken program reaches it

std::string Bin(const std::string& program) {
  return nuvrel::testsupport::ProgramPath(program);
}

// Runs the program to its end with standard input from /dev/null.
Output RunProgram(const std::string& program, const std::vector<std::string>& args, const Environment& env) {
  return nuvrel::testsupport::RunProgram(program, args, env, kBound);
}

class ProgramCommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("cli");
    root_ = machine_->Root();
    for (const char* folder : {"home", "windows", "run"}) {
      fs::create_directories(root_ / folder);
      fs::permissions(root_ / folder, fs::perms::owner_all);  // a runtime folder must be private
    }
  }
  void TearDown() override { machine_.reset(); }

  // The test's environment less every display, Qt platform, machine and
  // per-user folder setting, with HOME, WINDIR and the runtime folder in
  // the test's empty folders.
  Environment Env() const {
    Environment env;
    for (const auto& [name, value] : nuvrel::testsupport::CurrentEnvironment()) {
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "WINDIR" || name.rfind("QT_", 0) == 0 ||
          name.rfind("XDG_", 0) == 0 || name.rfind("NUVREL_", 0) == 0)
        continue;
      env[name] = value;
    }
    env["HOME"] = (root_ / "home").string();
    env["WINDIR"] = (root_ / "windows").string();
    env["NUVREL_RUNTIME_DIR"] = (root_ / "run").string();
    return env;
  }

  // The test's folders that are not empty.
  std::vector<std::string> Touched() const {
    std::vector<std::string> touched;
    for (const char* folder : {"home", "windows", "run"})
      for (const auto& entry : fs::recursive_directory_iterator(root_ / folder))
        touched.push_back(entry.path().string());
    return touched;
  }

  std::optional<nuvrel::testsupport::Machine> machine_;
  fs::path root_;
};

const std::vector<std::string> kPrograms = {"Nuvrel95", "Nuvrelui", "zentam-card", "zentam-setup"};

TEST_F(ProgramCommandLines, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    Output help = RunProgram(Bin(program), {"--help"}, Env());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: " + program, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    Output version = RunProgram(Bin(program), {"--version"}, Env());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, program + " " NUVREL_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(Touched(), std::vector<std::string>{});
  }
}

TEST_F(ProgramCommandLines, WhatAProgramDoesNotTakeIsRefusedByNameAndTouchesNothing) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"Nuvrel95", {"--bogus"}, "'--bogus'"},
      {"Nuvrel95", {"-platform", "offscreen"}, "'-platform'"},
      {"Nuvrelui", {"--yes"}, "'--yes'"},
      {"Nuvrelui", {"now"}, "'now'"},
      {"zentam-card", {"--bogus", "show"}, "'--bogus'"},
      {"zentam-card", {"shwo"}, "\"shwo\""},
      {"zentam-setup", {"--force"}, "'--force'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args.front());
    Output o = RunProgram(Bin(c.program), c.args, Env());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
    EXPECT_EQ(Touched(), std::vector<std::string>{});
  }
}

#ifdef NUVREL_PROGRAMS_SHOW_WINDOWS
TEST_F(ProgramCommandLines, WithoutADisplayTheWindowedProgramsSaySoInOneLine) {
  struct Case {
    std::string what;
    Environment extra;
    std::string reason;
  };
  // An X display number that nothing serves.
  int unused = 4000;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  const std::vector<Case> cases = {
      {"nothing set", {}, "DISPLAY and WAYLAND_DISPLAY are not set"},
      {"a display nobody serves", {{"DISPLAY", ":" + std::to_string(unused)}}, "does not answer"},
      {"X11 asked for without a display", {{"QT_QPA_PLATFORM", "xcb"}}, "DISPLAY is not set"},
  };
  for (const std::string program : {"Nuvrel95", "Nuvrelui"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(program + ": " + c.what);
      Environment env = Env();
      env.insert(c.extra.begin(), c.extra.end());
      Output o = RunProgram(Bin(program), {}, env);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err.rfind(program + ": no display to show windows on: ", 0), 0u) << o.err;
      EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
      EXPECT_NE(o.err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << o.err;
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
      EXPECT_EQ(Touched(), std::vector<std::string>{});
    }
  }
}

// The manager on an installed machine without a display to show on.
class ManagerStart : public ProgramCommandLines {
 protected:
  void SetUp() override {
    ProgramCommandLines::SetUp();
    // The tool lays the default installation down on the fresh machine.
    Output installed = RunProgram(Bin("zentam-card"), {"show"}, Env());
    ASSERT_EQ(installed.status, 0) << installed.err;
  }
  Environment ManagerEnv() const {
    Environment env = Env();
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["NUVREL_MSGBOX"] = "auto";
    // Qt looks for its runtime folder; a private one keeps it quiet.
    fs::create_directories(root_ / "xdg-run");
    fs::permissions(root_ / "xdg-run", fs::perms::owner_all);
    env["XDG_RUNTIME_DIR"] = (root_ / "xdg-run").string();
    return env;
  }
};

TEST_F(ManagerStart, FromATerminalItSaysInOneLineThatItRunsWhereItsIconIsAndHowToOpenIt) {
  Process manager(Bin("Nuvrel95"), {}, ManagerEnv(), Process::Streams::kTerminal);
  // The terminal's text up to the end of the line that says it runs.
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + kBound;
  while (auto line = manager.ReadLine(
             std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
    text += *line + "\n";
    if (line->find("is running") != std::string::npos) break;
  }
  manager.Signal(SIGTERM);  // the end of the session
  EXPECT_EQ(manager.Finish(kBound).status, 0);
  // Nothing else on the terminal before it.
  EXPECT_EQ(text,
            "Zentam Manager is running: its icon is on no screen (QT_QPA_PLATFORM=offscreen; Ctrl+C ends it); "
            "double-click it to open the mixer control window.\r\n");
}

TEST_F(ManagerStart, StartedWithoutATerminalItSaysNothing) {
  // The program's trace tells when the icon is there.
  nuvrel::testsupport::TraceFile trace((root_ / "trace").string());
  Environment env = ManagerEnv();
  trace.Into(env, "+shell");
  Process manager(Bin("Nuvrel95"), {}, env, Process::Streams::kPipes);
  EXPECT_TRUE(trace.WaitFor({"tray-add"}, kBound)) << trace.Text();
  manager.Signal(SIGTERM);
  Output end = manager.Finish(kBound);
  EXPECT_EQ(end.status, 0);
  const std::string& said = end.out;
  const std::string& complained = end.err;
  EXPECT_EQ(said, "");
  EXPECT_EQ(complained, "");
}
#endif

}  // namespace
