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

#include <array>
#include <chrono>
#include <string>

#include "card/installation.h"
#include "card/module.h"
#include "manager/driver/transport.h"
#include "wow32/wow32.h"

extern char** environ;

namespace {

std::string BinDir() {
  if (const char* bin = std::getenv("NUVREL_BIN")) return bin;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.rfind('/')) + "/../bin";
}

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

void ManagerToResident(benchmark::State& state) {
  Machine& m = TheMachine();
  std::string fifo = m.root + "/trace";
  mkfifo(fifo.c_str(), 0600);
  int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  setenv("NUVREL_DEBUG", "+shell", 1);
  setenv("NUVREL_DEBUG_FILE", fifo.c_str(), 1);
  std::string program = BinDir() + "/Nuvrel95";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {program.data(), nullptr};
    posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (!WaitForLine(fd, "tray-add")) state.SkipWithError("Nuvrel95 did not become resident");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    char drain[4096];
    while (read(fd, drain, sizeof drain) > 0) {
    }
  }
  unsetenv("NUVREL_DEBUG");
  unsetenv("NUVREL_DEBUG_FILE");
  close(fd);
}

void BareQtProgram(benchmark::State& state) {
  TheMachine();
  std::string program = BinDir() + "/../bench/bare_qt";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int pipefd[2];
    if (pipe(pipefd) != 0) state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    pid_t pid = 0;
    char* argv[] = {program.data(), nullptr};
    posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (!WaitForLine(pipefd[0], "ready")) state.SkipWithError("bare_qt did not start");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    waitpid(pid, nullptr, 0);
    close(pipefd[0]);
  }
}

void GetConfigHandOver(benchmark::State& state) {
  TheMachine();
  std::array<unsigned char, 832> block{};
  for (auto _ : state) {
    if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kGetConfig, block.data(), block.size()) == 0)
      state.SkipWithError("getconfig failed");
  }
}

// The configuration task alone: rundll started on blocks allocated once and
// waited for as a plain child, without the hand-over's allocation and polling.
void ConfigTaskAlone(benchmark::State& state) {
  TheMachine();
  WORD handle = 0;
  DWORD data = WOWGlobalAllocLock16(0x40, 832, &handle);
  DWORD flag = WOWGlobalAllocLock16(0x40, 4, &handle);
  std::string program = BinDir() + "/rundll";
  std::string tail = nuvrel::manager::ConfigCommandTail("getconfig", data, flag);
  for (auto _ : state) {
    pid_t pid = 0;
    char* argv[] = {program.data(), tail.data(), nullptr};
    posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    int status = 0;
    waitpid(pid, &status, 0);
    if (status != 0) state.SkipWithError("rundll failed");
  }
  WOWGlobalUnlockFree16(flag);
  WOWGlobalUnlockFree16(data);
}

void StartAndWaitForTrue(benchmark::State& state) {
  for (auto _ : state) {
    pid_t pid = 0;
    char prog[] = "/bin/true";
    char* argv[] = {prog, nullptr};
    posix_spawn(&pid, prog, nullptr, nullptr, argv, environ);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

BENCHMARK(ManagerToResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BareQtProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(GetConfigHandOver)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(ConfigTaskAlone)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(StartAndWaitForTrue)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_MAIN();
