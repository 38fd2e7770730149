// Start-up costs, each against a yardstick in the same run:
// - from the start of Nuvrel95 to its tray icon (resident), against the start
//   of a bare Qt program that shows nothing;
// - one "getconfig" hand-over through rundll, against starting and waiting
//   for /bin/true.
// Run from the build folder: bench/manager_startup_bench. The ratios are what
// counts; the machine's load moves both sides alike.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/bench/timing.h"
#include "manager/driver/transport.h"
#include "wow32/wow32.h"

extern char** environ;

namespace {

using nuvrel::bench::BinDir;
using nuvrel::bench::Clock;
using nuvrel::bench::Median;
using nuvrel::bench::Ms;

struct Machine {
  Machine() {
    char tmpl[] = "/tmp/nuvrel-bench-XXXXXX";
    root = mkdtemp(tmpl);
    setenv("WINDIR", (root + "/windows").c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("NUVREL_BIN", BinDir().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    nuvrel::card::RegisterDriverModule();
    nuvrel::card::Install();
  }
  ~Machine() {
    std::string cmd = "rm -rf '" + root + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }
  std::string root;
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

// Waits until `fd` has a line containing `what`; false after 30 s.
bool WaitForLine(int fd, const char* what) {
  std::string text;
  while (text.find(what) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

// Starts the manager and waits for its tray icon; ends it again.
double ManagerToResident(int fifo) {
  static const std::string program = BinDir() + "/Nuvrel95";
  auto start = Clock::now();
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  bool resident = WaitForLine(fifo, "tray-add");
  double ms = Ms(start);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  char drain[4096];
  while (read(fifo, drain, sizeof drain) > 0) {
  }
  return resident ? ms : -1;
}

// Starts a Qt program that shows nothing and waits for its "ready".
double BareQtProgram() {
  static const std::string program = BinDir() + "/../bench/bare_qt";
  auto start = Clock::now();
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  bool ready = WaitForLine(pipefd[0], "ready");
  double ms = Ms(start);
  waitpid(pid, nullptr, 0);
  close(pipefd[0]);
  return ready ? ms : -1;
}

double StartAndWait(const std::string& program, const std::string& argument) {
  auto start = Clock::now();
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  if (argument.empty()) argv[1] = nullptr;
  posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  int status = 0;
  waitpid(pid, &status, 0);
  return status == 0 ? Ms(start) : -1;
}

// The subject and its yardstick are timed alternately, so that both meet the
// same load of the machine; the counters are the medians and their ratio.
void StartToResident(benchmark::State& state) {
  Machine& m = TheMachine();
  std::string fifo = m.root + "/trace";
  mkfifo(fifo.c_str(), 0600);
  int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  setenv("NUVREL_DEBUG", "+shell", 1);
  setenv("NUVREL_DEBUG_FILE", fifo.c_str(), 1);
  std::vector<double> manager, bare;
  for (auto _ : state) {
    double a = ManagerToResident(fd);
    double b = BareQtProgram();
    if (a < 0 || b < 0) state.SkipWithError("a program did not start");
    manager.push_back(a);
    bare.push_back(b);
    state.SetIterationTime((a + b) / 1000);
  }
  unsetenv("NUVREL_DEBUG");
  unsetenv("NUVREL_DEBUG_FILE");
  close(fd);
  state.counters["manager_ms"] = Median(manager);
  state.counters["bare_qt_ms"] = Median(bare);
  state.counters["ratio"] = Median(manager) / Median(bare);
}

// One "getconfig" hand-over against starting and waiting for /bin/true; the
// configuration task started directly on fixed blocks shows what the
// hand-over adds to the task.
void GetConfigHandOver(benchmark::State& state) {
  TheMachine();
  std::array<unsigned char, 832> block{};
  WORD handle = 0;
  DWORD data = WOWGlobalAllocLock16(0x40, 832, &handle);
  DWORD flag = WOWGlobalAllocLock16(0x40, 4, &handle);
  const std::string rundll = BinDir() + "/rundll";
  const std::string tail = nuvrel::manager::ConfigCommandTail("getconfig", data, flag);
  std::vector<double> handOver, task, trivial;
  for (auto _ : state) {
    auto start = Clock::now();
    if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kGetConfig, block.data(), block.size()) == 0)
      state.SkipWithError("getconfig failed");
    handOver.push_back(Ms(start));
    task.push_back(StartAndWait(rundll, tail));
    trivial.push_back(StartAndWait("/bin/true", ""));
    state.SetIterationTime((handOver.back() + task.back() + trivial.back()) / 1000);
  }
  WOWGlobalUnlockFree16(flag);
  WOWGlobalUnlockFree16(data);
  state.counters["handover_ms"] = Median(handOver);
  state.counters["task_alone_ms"] = Median(task);
  state.counters["true_ms"] = Median(trivial);
  state.counters["ratio"] = Median(handOver) / Median(trivial);
}

}  // namespace

BENCHMARK(StartToResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(GetConfigHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
