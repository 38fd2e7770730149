// Start-up costs, each against a yardstick in the same run:
// - from the start of Nuvrel95 to its tray icon (resident), against the start
//   of a bare Qt program that shows nothing;
// - one "getconfig" hand-over through rundll, against starting and waiting
//   for /bin/true.
// Run from the build folder: bench/manager_startup_bench. The ratios are what
// counts; the machine's load moves both sides alike.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/bench/timing.h"
#include "manager/driver/transport.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "wow32/wow32.h"

namespace {

using nuvrel::bench::BinDir;
using nuvrel::bench::Clock;
using nuvrel::bench::Median;
using nuvrel::bench::Ms;

using nuvrel::testsupport::Environment;
using nuvrel::testsupport::Process;
using std::chrono::milliseconds;

constexpr milliseconds kHangGuard{30000};

// The emulated machine all rounds run on, with the virtual card installed.
nuvrel::testsupport::Machine& TheMachine() {
  static nuvrel::testsupport::Machine machine("bench");
  static const bool installed = [] {
    machine.SetEnv("NUVREL_BIN", BinDir());
    machine.SetEnv("QT_QPA_PLATFORM", "offscreen");
    nuvrel::card::RegisterDriverModule();
    nuvrel::card::Install();
    return true;
  }();
  (void)installed;
  return machine;
}

// Starts the manager and waits for its tray icon (its trace goes to its
// standard output, read as it comes); ends it again.
double ManagerToResident(const Environment& env) {
  static const std::string program = BinDir() + "/Nuvrel95";
  auto start = Clock::now();
  Process manager(program, {}, env, Process::Streams::kPipes);
  bool resident = manager.WaitForLine("tray-add", kHangGuard);
  double ms = Ms(start);
  manager.Signal(SIGTERM);
  manager.Finish(kHangGuard);
  return resident ? ms : -1;
}

// Starts a Qt program that shows nothing and waits for its "ready".
double BareQtProgram(const Environment& env) {
  static const std::string program = BinDir() + "/../bench/bare_qt";
  auto start = Clock::now();
  Process bare(program, {}, env, Process::Streams::kPipes);
  bool ready = bare.WaitForLine("ready", kHangGuard);
  double ms = Ms(start);
  bare.Finish(kHangGuard);
  return ready ? ms : -1;
}

double StartAndWait(const std::string& program, const std::string& argument, const Environment& env) {
  auto start = Clock::now();
  Process child(program, argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument}, env,
                "");
  return child.Wait(kHangGuard) == 0 ? Ms(start) : -1;
}

// The subject and its yardstick are timed alternately, so that both meet the
// same load of the machine; the counters are the medians and their ratio.
void StartToResident(benchmark::State& state) {
  TheMachine();
  const Environment plain = nuvrel::testsupport::CurrentEnvironment();
  Environment traced = plain;
  traced["NUVREL_DEBUG"] = "+shell";
  traced["NUVREL_DEBUG_FILE"] = "/dev/stdout";
  std::vector<double> manager, bare;
  for (auto _ : state) {
    double a = ManagerToResident(traced);
    double b = BareQtProgram(plain);
    if (a < 0 || b < 0) state.SkipWithError("a program did not start");
    manager.push_back(a);
    bare.push_back(b);
    state.SetIterationTime((a + b) / 1000);
  }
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
  const Environment env = nuvrel::testsupport::CurrentEnvironment();
  std::vector<double> handOver, task, trivial;
  for (auto _ : state) {
    auto start = Clock::now();
    if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kGetConfig, block.data(), block.size()) == 0)
      state.SkipWithError("getconfig failed");
    handOver.push_back(Ms(start));
    task.push_back(StartAndWait(rundll, tail, env));
    trivial.push_back(StartAndWait("/bin/true", "", env));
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
