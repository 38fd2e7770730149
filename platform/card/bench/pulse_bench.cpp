// What metering the sound server's audio costs. One stereo source (the
// analog input) and an eight-channel one (four ADAT pairs) metered at once
// and read ten times a second as the I/O windows read them, against a private
// sound server (tests/sound_server.h): PulseAudio, and PipeWire with
// pipewire-pulse. In alternating rounds of 2 s (medians of three): the card's
// recording, and the yardstick, the desktop's own volume control's way of
// metering the same two sources (a peak stream each, of the same shape, in
// libpulse's threaded main loop). Figures: the CPU of the thread that receives
// the peaks as a share of one core, absolute and as a ratio to the
// yardstick's; the whole process's (with the reads); its wake-ups a second;
// and the sound server's own CPU (all of PipeWire's processes: pipewire,
// wireplumber, pipewire-pulse) beside each.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <pulse/pulseaudio.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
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

// The CPU seconds of this process's thread named `name` (as ps shows it), on the thread's own clock.
double ThreadSeconds(const std::string& name) {
  double total = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* e = readdir(tasks)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string line;
      std::getline(comm, line);
      if (line != name) continue;
      const pid_t tid = static_cast<pid_t>(std::stoi(e->d_name));
      // The kernel's clock of one thread: what pthread_getcpuclockid() makes of its id.
      const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
      total += CpuSeconds(clock);
    }
    closedir(tasks);
  }
  return total;
}

// The desktop's volume control's way of metering: one peak stream per source,
// float peaks 40 a second, a fragment of one frame, read in libpulse's threaded main loop.
class DesktopMeter {
 public:
  explicit DesktopMeter(std::vector<std::pair<std::string, pa_channel_map>> sources) : sources_(std::move(sources)) {
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "desktop meter");
    pa_context_set_state_callback(context_, &DesktopMeter::OnState, this);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(loop_);
  }
  ~DesktopMeter() {
    pa_threaded_mainloop_lock(loop_);
    for (pa_stream* s : streams_) {
      pa_stream_set_read_callback(s, nullptr, nullptr);
      pa_stream_disconnect(s);
      pa_stream_unref(s);
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }
  std::uint64_t Received() const { return received_.load(); }

 private:
  static void OnState(pa_context* c, void* self) {
    auto* m = static_cast<DesktopMeter*>(self);
    if (pa_context_get_state(c) != PA_CONTEXT_READY) return;
    for (const auto& [name, map] : m->sources_) {
      const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kPulsePeaksPerSecond, map.channels};
      pa_stream* s = pa_stream_new(c, "peak", &format, &map);
      pa_stream_set_read_callback(s, &DesktopMeter::OnRead, m);
      pa_buffer_attr attr;
      std::memset(&attr, 0xFF, sizeof attr);
      attr.fragsize = static_cast<std::uint32_t>(sizeof(float) * map.channels);
      pa_stream_connect_record(s, name.c_str(), &attr,
                               static_cast<pa_stream_flags_t>(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY |
                                                              PA_STREAM_DONT_MOVE));
      m->streams_.push_back(s);
    }
  }
  static void OnRead(pa_stream* s, size_t, void* self) {
    const void* data = nullptr;
    size_t size = 0;
    if (pa_stream_peek(s, &data, &size) < 0) return;
    if (data) static_cast<DesktopMeter*>(self)->received_ += 1;
    if (size) pa_stream_drop(s);
  }

  std::vector<std::pair<std::string, pa_channel_map>> sources_;
  pa_threaded_mainloop* loop_;
  pa_context* context_;
  std::vector<pa_stream*> streams_;
  std::atomic<std::uint64_t> received_{0};
};

pa_channel_map Map(std::initializer_list<pa_channel_position_t> positions) {
  pa_channel_map map{};
  for (pa_channel_position_t p : positions) map.map[map.channels++] = p;
  return map;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void BM_MeteringSoundServer(benchmark::State& state) {
  const auto kind = static_cast<cardtest::ServerKind>(state.range(0));
  state.SetLabel(cardtest::ServerName(kind));
  testsupport::Machine machine;
  cardtest::SoundServer server(kind, kScript);
  Install();
  CardControl control(SharedState::ForMachine(), SystemBlockMemory(), LoadHardwareFile());
  {
    auto lock = SharedState::ForMachine().Acquire();
    std::string error;
    MakePulseSignal("music.monitor", 0, 0, 32767, &lock->cards[0].input[kAnalog], &error);
    for (int pair = 0; pair < 4; ++pair)
      MakePulseSignal("multi.monitor", 2 * pair + 1, 2 * pair + 2, 32767, &lock->cards[0].input[kAdat12 + pair],
                      &error);
  }
  std::vector<HandleId> handles;
  for (int kind : {kAnalog, kAdat12, kAdat34, kAdat56, kAdat78}) {
    HandleId h;
    control.Open(Direction::in, 0, kind, &h);
    handles.push_back(h);
  }
  DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
  auto readAll = [&] {
    for (HandleId h : handles) control.Message(h, WIDM_GETPEAK, vp);
  };
  auto serverSeconds = [&] {
    double t = 0;
    for (pid_t pid : server.ServerPids()) t += OtherProcessSeconds(pid);
    return t;
  };
  auto received = [](const char* source) {
    auto s = PulseSourceStateOf(source);
    return s ? s->received : 0;
  };
  std::vector<double> ours, oursProcess, oursServer, oursWakeUps, desktop, desktopServer, values;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      // The card's recording, while the meters read.
      for (HandleId h : handles) control.Message(h, WIDM_STARTPEAK, 0);
      readAll();
      if (!WaitUntil([&] { return received("music.monitor") >= 10 && received("multi.monitor") >= 10; }))
        return state.SkipWithError("the card's peak streams do not run");
      const std::uint64_t v0 = received("music.monitor"), k0 = PulseWakeUps();
      const double t0 = ThreadSeconds("card meters"), p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), s0 = serverSeconds();
      const auto w0 = std::chrono::steady_clock::now();
      for (auto next = w0; next < w0 + std::chrono::seconds(2);) {
        readAll();
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
      }
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
      ours.push_back(100.0 * (ThreadSeconds("card meters") - t0) / wall);
      oursProcess.push_back(100.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0) / wall);
      oursServer.push_back(100.0 * (serverSeconds() - s0) / wall);
      oursWakeUps.push_back(static_cast<double>(PulseWakeUps() - k0) / wall);
      values.push_back(static_cast<double>(received("music.monitor") - v0) / wall);
      for (HandleId h : handles) control.Message(h, WIDM_STOPPEAK, 0);
      if (!WaitUntil([] { return !PulseConnected(); })) return state.SkipWithError("the card's recording does not stop");

      // The yardstick, on the same sources.
      DesktopMeter meter({{"music.monitor", Map({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_RIGHT})},
                          {"multi.monitor", Map({PA_CHANNEL_POSITION_AUX0, PA_CHANNEL_POSITION_AUX1,
                                                 PA_CHANNEL_POSITION_AUX2, PA_CHANNEL_POSITION_AUX3,
                                                 PA_CHANNEL_POSITION_AUX4, PA_CHANNEL_POSITION_AUX5,
                                                 PA_CHANNEL_POSITION_AUX6, PA_CHANNEL_POSITION_AUX7})}});
      if (!WaitUntil([&] { return meter.Received() >= 20; }))
        return state.SkipWithError("the yardstick's peak streams do not run");
      const double d0 = ThreadSeconds("threaded-ml"), ds0 = serverSeconds();
      const auto dw0 = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - dw0).count();
      desktop.push_back(100.0 * (ThreadSeconds("threaded-ml") - d0) / wall);
      desktopServer.push_back(100.0 * (serverSeconds() - ds0) / wall);
    }
  }
  state.counters["loop_core_percent"] = Median(ours);
  state.counters["desktop_meter_core_percent"] = Median(desktop);
  state.counters["loop_vs_desktop_meter"] = Median(ours) / std::max(Median(desktop), 1e-9);
  state.counters["process_core_percent"] = Median(oursProcess);
  state.counters["loop_wakeups_per_s"] = Median(oursWakeUps);
  state.counters["peaks_per_s"] = Median(values);
  state.counters["server_core_percent"] = Median(oursServer);
  state.counters["server_core_percent_desktop_meter"] = Median(desktopServer);
  WOWGlobalUnlockFree16(vp);
  for (HandleId h : handles) control.Close(h);
}
BENCHMARK(BM_MeteringSoundServer)
    ->ArgNames({"pulseaudio0_pipewire1"})
    ->Arg(static_cast<int>(cardtest::ServerKind::pulseaudio))
    ->Arg(static_cast<int>(cardtest::ServerKind::pipewire))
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
