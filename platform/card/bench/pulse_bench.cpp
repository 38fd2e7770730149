// What metering the sound server's audio costs: this process's CPU (the
// libpulse loop receiving peaks, and the peak reads; the loop's part alone
// beside it) as a share of one core
// while the card's devices hear a stereo source, or four ADAT pairs of an
// eight-channel source, and are read ten times a second as the I/O windows
// read them; the same reads of the moving pattern beside it, and the sound
// server's own CPU (all of PipeWire's processes: pipewire, wireplumber,
// pipewire-pulse). Each run is 3 s of real time against a private sound
// server (tests/sound_server.h): PulseAudio, and PipeWire with pipewire-pulse.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "card/control.h"
#include "card/hardware.h"
#include "card/installation.h"
#include "card/pulse_recorder.h"
#include "card/pulse_sink.h"
#include "card/records.h"
#include "card/signals.h"
#include "testsupport/machine.h"
#include "card/tests/sound_server.h"
#include "card/tool/commands.h"
#include "wow32/wow32.h"

namespace nuvrel::card {
namespace {

const std::vector<std::string> kScript = {
    "load-module module-null-sink sink_name=music",
    "load-module module-sine sink=music frequency=440",
    "load-module module-null-sink sink_name=multi channels=8 channel_map=aux0,aux1,aux2,aux3,aux4,aux5,aux6,aux7",
    "load-module module-sine sink=multi frequency=440",
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds another process has used (utime + stime from /proc).
double OtherProcessSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

enum Scenario { kPattern = 0, kStereo = 1, kEightChannels = 2 };

void BM_MeteringSoundServer(benchmark::State& state) {
  const auto scenario = static_cast<Scenario>(state.range(0));
  const auto kind = static_cast<cardtest::ServerKind>(state.range(1));
  state.SetLabel(cardtest::ServerName(kind));
  testsupport::Machine machine;
  cardtest::SoundServer server(kind, kScript);
  Install();
  CardControl control(SharedState::ForMachine(), SystemBlockMemory(), LoadHardwareFile());
  std::vector<int> kinds;
  std::string source;
  {
    auto lock = SharedState::ForMachine().Acquire();
    std::string error;
    if (scenario == kEightChannels) {
      source = "multi.monitor";
      for (int pair = 0; pair < 4; ++pair) {
        kinds.push_back(kAdat12 + pair);
        MakePulseSignal(source, 2 * pair + 1, 2 * pair + 2, 32767, &lock->cards[0].input[kAdat12 + pair], &error);
      }
    } else {
      kinds.push_back(kAnalog);
      source = "music.monitor";
      if (scenario == kStereo) MakePulseSignal(source, 0, 0, 32767, &lock->cards[0].input[kAnalog], &error);
    }
  }
  std::vector<HandleId> handles;
  for (int kind : kinds) {
    HandleId h;
    control.Open(Direction::in, 0, kind, &h);
    control.Message(h, WIDM_STARTPEAK, 0);
    handles.push_back(h);
  }
  DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
  auto readAll = [&] {
    for (HandleId h : handles) control.Message(h, WIDM_GETPEAK, vp);
  };
  // Until the stream runs (the pattern needs no wait).
  readAll();
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (scenario != kPattern && std::chrono::steady_clock::now() < ready) {
    auto s = PulseSourceStateOf(source);
    if (s && s->received >= 40) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  double cpu = 0, readerCpu = 0, serverCpu = 0, wall = 0;
  std::uint64_t values = 0;
  for (auto _ : state) {
    auto s0 = PulseSourceStateOf(source);
    const double c0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), r0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double p0 = 0;
    for (pid_t pid : server.ServerPids()) p0 += OtherProcessSeconds(pid);
    const auto w0 = std::chrono::steady_clock::now();
    auto next = w0;
    while (next < w0 + std::chrono::seconds(3)) {
      readAll();
      next += std::chrono::milliseconds(100);
      std::this_thread::sleep_until(next);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    readerCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - r0;
    for (pid_t pid : server.ServerPids()) serverCpu += OtherProcessSeconds(pid);
    serverCpu -= p0;
    auto s1 = PulseSourceStateOf(source);
    if (s0 && s1) values += s1->received - s0->received;
  }
  state.counters["core_percent"] = 100.0 * cpu / wall;
  // The libpulse loop receiving the peaks: everything but the thread that reads them.
  state.counters["loop_core_percent"] = 100.0 * (cpu - readerCpu) / wall;
  state.counters["server_core_percent"] = 100.0 * serverCpu / wall;
  state.counters["peaks_per_s"] = static_cast<double>(values) / wall;
  WOWGlobalUnlockFree16(vp);
  for (HandleId h : handles) control.Close(h);
}
BENCHMARK(BM_MeteringSoundServer)
    ->ArgNames({"pattern0_stereo1_eight2", "pulseaudio0_pipewire1"})
    ->ArgsProduct({{kPattern, kStereo, kEightChannels},
                   {static_cast<int>(cardtest::ServerKind::pulseaudio), static_cast<int>(cardtest::ServerKind::pipewire)}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A fader drag over the whole travel (positions 0 to 254 and back, the
// fader's logarithmic law) through WODM_SETVOLUME on the analog output, bound
// to a sink or not: the time per position change on the thread that drags
// (it never waits for the server), and the sink volume requests sent per
// position change and per second (at most one per change; a slow server
// gets fewer). Compare the bound run with the unbound one of the same run.
void BM_FaderDrag(benchmark::State& state) {
  const bool bound = state.range(0) != 0;
  const auto kind = static_cast<cardtest::ServerKind>(state.range(1));
  state.SetLabel(std::string(cardtest::ServerName(kind)) + (bound ? ", bound" : ", unbound"));
  testsupport::Machine machine;
  cardtest::SoundServer server(kind, kScript);
  Install();
  CardControl control(SharedState::ForMachine(), SystemBlockMemory(), LoadHardwareFile());
  if (bound && tool::RunCommand({"bind", "1", "analog-out", "music"}).exitCode != 0)
    return state.SkipWithError("cannot bind the analog output");
  HandleId h;
  control.Open(Direction::out, 0, kAnalog, &h);
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (bound && !BoundSinksConnected() && std::chrono::steady_clock::now() < ready)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<DWORD> words;
  for (int p = 0; p <= 254; ++p) {
    const auto v = static_cast<DWORD>(p == 0 ? 0 : std::min(65535.0, std::round(std::log10(p + 1.0) / std::log10(255.0) * 65535)));
    words.push_back(v | v << 16);
  }
  for (int p = 253; p >= 0; --p) words.push_back(words[static_cast<std::size_t>(p)]);
  const auto sent0 = SinkRequestsSent().volume;
  const double c0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto w0 = std::chrono::steady_clock::now();
  std::uint64_t changes = 0;
  for (auto _ : state)
    for (DWORD word : words) {
      control.Message(h, WODM_SETVOLUME, word);
      ++changes;
    }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0;
  // The requests still on their way when the drag ends count too.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto sent = SinkRequestsSent().volume - sent0;
  state.counters["us_per_change"] = 1e6 * wall / static_cast<double>(changes);
  state.counters["cpu_us_per_change"] = 1e6 * cpu / static_cast<double>(changes);
  state.counters["requests_per_change"] = static_cast<double>(sent) / static_cast<double>(changes);
  state.counters["requests_per_s"] = static_cast<double>(sent) / (wall + 0.2);
  control.Close(h);
}
BENCHMARK(BM_FaderDrag)
    ->ArgNames({"bound", "pulseaudio0_pipewire1"})
    ->ArgsProduct({{0, 1},
                   {static_cast<int>(cardtest::ServerKind::pulseaudio), static_cast<int>(cardtest::ServerKind::pipewire)}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvrel::card

BENCHMARK_MAIN();
