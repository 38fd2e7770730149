// The programs' command lines as a person meets them from a terminal: each
// answers --help and --version without touching a machine, refuses what it
// does not take by its name, says in one line that it has no display to show
// windows on, and the manager says where its icon went when a terminal
// started it (and nothing when the session's autostart did).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

constexpr int kBoundMs = 30000;  // only a broken program reaches it

std::string Bin(const std::string& program) {
  const char* bin = std::getenv("NUVREL_BIN");
  return std::string(bin ? bin : "build/bin") + "/" + program;
}

struct Output {
  int status = -1;  // -1: did not end within the bound (killed)
  std::string out;
  std::string err;
};

// Waits for the child within the bound (killing it after), returns its status.
int Reap(pid_t pid, int boundMs = kBoundMs) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd p{pidfd, POLLIN, 0};
  bool ended = pidfd >= 0 && poll(&p, 1, boundMs) > 0;
  if (!ended) kill(pid, SIGKILL);
  if (pidfd >= 0) close(pidfd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ended) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> EnvList(const Environment& env) {
  std::vector<std::string> list;
  for (const auto& [name, value] : env) list.push_back(name + "=" + value);
  return list;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const Environment& env,
            posix_spawn_file_actions_t* actions) {
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = EnvList(env);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data());
  EXPECT_EQ(rc, 0) << program;
  return rc == 0 ? pid : -1;
}

// Reads `fd` until its end or the bound, appending to `into`.
void Drain(std::vector<std::pair<int, std::string*>> fds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
  while (!fds.empty()) {
    std::vector<pollfd> p;
    for (auto& [fd, _] : fds) p.push_back({fd, POLLIN, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(p.data(), p.size(), static_cast<int>(left.count())) <= 0) return;
    for (std::size_t i = p.size(); i-- > 0;) {
      if (!p[i].revents) continue;
      char chunk[4096];
      ssize_t n = read(fds[i].first, chunk, sizeof chunk);
      if (n > 0)
        fds[i].second->append(chunk, static_cast<std::size_t>(n));
      else
        fds.erase(fds.begin() + static_cast<long>(i));
    }
  }
}

// Runs the program to its end with standard input from /dev/null.
Output RunProgram(const std::string& program, const std::vector<std::string>& args, const Environment& env) {
  Output o;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return o;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = Spawn(program, args, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (pid > 0) {
    Drain({{out[0], &o.out}, {err[0], &o.err}});
    o.status = Reap(pid);
  }
  close(out[0]);
  close(err[0]);
  return o;
}

class ProgramCommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nuvrel-cli-XXXXXX";
    root_ = mkdtemp(tmpl);
    for (const char* folder : {"home", "windows", "run"}) {
      fs::create_directories(root_ / folder);
      fs::permissions(root_ / folder, fs::perms::owner_all);  // a runtime folder must be private
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // The test's environment less every display, Qt platform, machine and
  // per-user folder setting, with HOME, WINDIR and the runtime folder in
  // the test's empty folders.
  Environment Env() const {
    Environment env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      auto eq = entry.find('=');
      if (eq == std::string::npos) continue;
      std::string name = entry.substr(0, eq);
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "WINDIR" || name.rfind("QT_", 0) == 0 ||
          name.rfind("XDG_", 0) == 0 || name.rfind("NUVREL_", 0) == 0)
        continue;
      env[name] = entry.substr(eq + 1);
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
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = Spawn(Bin("Nuvrel95"), {}, ManagerEnv(), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  ASSERT_GT(pid, 0);
  // The terminal's text up to the end of the line that says it runs.
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
  for (;;) {
    auto said = text.find("is running");
    if (said != std::string::npos && text.find('\n', said) != std::string::npos) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{master, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[1024];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  kill(pid, SIGTERM);  // the end of the session
  EXPECT_EQ(Reap(pid), 0);
  close(master);
  // Nothing else on the terminal before it.
  EXPECT_EQ(text,
            "Zentam Manager is running: its icon is on no screen (QT_QPA_PLATFORM=offscreen; Ctrl+C ends it); "
            "double-click it to open the mixer control window.\r\n");
}

TEST_F(ManagerStart, StartedWithoutATerminalItSaysNothing) {
  // The program's trace tells when the icon is there.
  const std::string fifo = (root_ / "trace").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int trace = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(trace, 0);
  Environment env = ManagerEnv();
  env["NUVREL_DEBUG"] = "+shell";
  env["NUVREL_DEBUG_FILE"] = fifo;
  int out[2], err[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = Spawn(Bin("Nuvrel95"), {}, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  ASSERT_GT(pid, 0);
  std::string traced;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
  while (traced.find("tray-add") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{trace, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    ssize_t n = read(trace, chunk, sizeof chunk);
    if (n > 0) traced.append(chunk, static_cast<std::size_t>(n));
  }
  EXPECT_NE(traced.find("tray-add"), std::string::npos) << traced;
  kill(pid, SIGTERM);
  std::string said, complained;
  Drain({{out[0], &said}, {err[0], &complained}});
  EXPECT_EQ(Reap(pid), 0);
  close(out[0]);
  close(err[0]);
  close(trace);
  EXPECT_EQ(said, "");
  EXPECT_EQ(complained, "");
}
#endif

}  // namespace
