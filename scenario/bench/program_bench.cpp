// What the whole Nuvrel95 process costs on a real X server (Xvfb), as a person
// runs it, each figure against its yardstick in the same run:
// - BM_WindowsOpen/<set>: CPU of the process (every thread) over 20 s with a
//   set of windows open, as a share of one core against the set's goal, its
//   wake-ups per second, and its resident memory against a bare Qt program
//   showing one window (bench/bare_qt --window); next to it the same figures
//   of a bare Qt program that draws as many meters in windows of the same
//   sizes at the same rhythm (bench/bare_qt --meters), the floor any Qt
//   widget program pays for them on this machine, in CPU and in memory;
// - BM_Resident: the same with every window closed (the launcher was shown,
//   an I/O window opened and closed, the launcher closed): no timer may run;
// - BM_OpenAdatInputs/<cards>: ticking " ADAT Inputs" until the window shows,
//   with one card and with four.
// Run from the build folder: bench/scenario_bench (about 2 minutes).
//
// A window set is one row of kWindowSets: the program starts on a machine
// whose Nuvrelmix.ini has the launcher reopen those windows at their places
// and widths when the tray icon is double-clicked.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenario/display.h"
#include "scenario/machine.h"
#include "scenario/manager_windows.h"
#include "scenario/xserver.h"

using namespace nuvrel::scenario;
using namespace std::chrono_literals;

namespace {

// Large enough that the widest sets lie side by side, wholly on the screen:
// a window partly off it would paint less than a person's does.
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1600;
constexpr int kLauncherLeft = kScreenWidth - 170;
constexpr auto kMeasure = 20s;
constexpr auto kSettle = 2s;  // the first paints and the meters' first rise are not the steady state

// An I/O window as the launcher reopens it: its box, its state file section
// and caption, the outer size it is given (the widest: every strip in view).
// And the number of meters it shows.
struct IoWindow {
  const char* box;
  const char* caption;
  int width;
  int height;
  int meters;
};
constexpr IoWindow AdatInputs(int cards) { return {"chkAdatInputs", "ADAT Inputs", AdatMaxWidth(cards), 289, 8 * cards}; }
constexpr IoWindow AdatOutputs(int cards) {
  return {"chkAdatOutputs", "ADAT Outputs", AdatMaxWidth(cards), 289, 8 * cards};
}
// The other four, with their card headers (more than one card): the design
// height, and the width limit of their strips.
constexpr IoWindow AnalogInput(int cards) { return {"chkAnalogInputs", "Analog Input", 135 * cards + 24, 444, 2 * cards}; }
constexpr IoWindow DigitalInput(int cards) {
  return {"chkDigitalInputs", "Digital Input", 135 * cards + 20, 518, 2 * cards};
}
constexpr IoWindow AnalogOutput(int cards) {
  return {"chkAnalogOutputs", "Analog Output", 197 * cards + 8, 478, 2 * cards};
}
constexpr IoWindow DigitalOutput(int cards) {
  return {"chkDigitalOutputs", "Digital Output", 143 * cards + 20, 480, 2 * cards};
}

struct WindowSet {
  const char* name;
  int cards;
  std::vector<IoWindow> windows;
  double cpuGoalPercent;  // of one core
  double memoryGoal;      // resident memory / bare Qt program's; 0: none
};

// One row per case. A card's digital and ADAT devices exclude each other, so
// the launcher keeps at most four I/O windows open: the analog pair with
// either the ADAT pair (80 meters) or the digital pair. The order lays them
// out on the screen without overlap.
const std::vector<WindowSet> kWindowSets = {
    {"adat_4_cards", 4, {AdatInputs(4), AdatOutputs(4)}, 1.0, 0},
    {"analog_adat_4_cards", 4, {AdatInputs(4), AnalogInput(4), AdatOutputs(4), AnalogOutput(4)}, 1.2, 1.5},
    {"analog_digital_4_cards", 4, {AnalogInput(4), DigitalInput(4), AnalogOutput(4), DigitalOutput(4)}, 1.5, 1.5},
};

XServer& Server() {
  static XServer server(kScreenWidth, kScreenHeight);
  return server;
}

// CPU ticks (user + system, every thread) of a process.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Voluntary context switches of every thread: how often the process went
// to sleep and woke up again. Switches forced by other processes (a busy
// machine) say nothing about the program and are left out.
long long Wakeups(pid_t pid) {
  long long total = 0;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& t : std::filesystem::directory_iterator(tasks)) {
    std::ifstream in(t.path() / "status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stoll(line.substr(line.find(':') + 1));
  }
  return total;
}

long long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

struct Usage {
  double cpuPercent;
  double wakeupsPerSecond;
};

Usage Measure(pid_t pid) {
  std::this_thread::sleep_for(kSettle);
  double cpu0 = CpuSeconds(pid);
  long long wake0 = Wakeups(pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kMeasure);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {100.0 * (CpuSeconds(pid) - cpu0) / seconds, static_cast<double>(Wakeups(pid) - wake0) / seconds};
}

// The resident memory of a bare Qt program showing one window.
long long BareQtKiB(Display& display) {
  static long long kib = 0;
  if (kib == 0) {
    Environment env = CurrentEnvironment();
    env["DISPLAY"] = display.Name();
    env["QT_QPA_PLATFORM"] = "xcb";
    Process bare(BARE_QT, {"--window"}, env);
    if (display.WaitForWindow("bare Qt", 30s)) {
      std::this_thread::sleep_for(kSettle);
      kib = ResidentKiB(bare.Pid());
    }
    bare.Signal(SIGTERM);
    bare.Wait(10s);
  }
  return kib;
}

// Where each of `windows` goes: left to right and row by row, left of the
// launcher at the right edge.
struct Place {
  int x, y;
};
std::vector<Place> Layout(const std::vector<IoWindow>& windows) {
  std::vector<Place> places;
  int x = 0, y = 0, row = 0;
  for (const IoWindow& w : windows) {
    if (x + w.width > kLauncherLeft) {
      x = 0;
      y += row;
      row = 0;
    }
    places.push_back({x, y});
    x += w.width;
    row = std::max(row, w.height);
  }
  return places;
}

// A machine with `cards` cards whose launcher reopens `windows` as laid out.
void Prepare(Machine& machine, int cards, const std::vector<IoWindow>& windows) {
  machine.Card({"show"});  // lays the driver installation down on the new machine
  for (int c = 1; c < cards; ++c) machine.Card({"add-card"});
  std::ofstream ini(machine.WinDir() + "/Nuvrelmix.ini");
  ini << "[Zentam]\n";
  for (const IoWindow& w : windows) ini << w.box << "=1\n";
  ini << "Left=" << kLauncherLeft << "\nTop=0\n";
  std::vector<Place> places = Layout(windows);
  for (size_t i = 0; i < windows.size(); ++i)
    ini << "[" << windows[i].caption << "]\nLeft=" << places[i].x << "\nTop=" << places[i].y
        << "\nWidth=" << windows[i].width << "\n";
}

// The bare Qt program drawing the meters of `windows` in windows of the same
// places and inner sizes: its usage and resident memory (KiB); nothing when it
// shows no window.
struct Floor {
  Usage use;
  long long kib;
};
std::optional<Floor> BareMeters(Display& display, const std::vector<IoWindow>& windows) {
  Environment env = CurrentEnvironment();
  env["DISPLAY"] = display.Name();
  env["QT_QPA_PLATFORM"] = "xcb";
  std::vector<std::string> args = {"--meters"};
  std::vector<Place> places = Layout(windows);
  for (size_t i = 0; i < windows.size(); ++i)
    args.push_back(std::to_string(places[i].x) + "," + std::to_string(places[i].y) + "," +
                   std::to_string(windows[i].width - kFrameWidth) + "," +
                   std::to_string(windows[i].height - kFrameHeight) + "," + std::to_string(windows[i].meters));
  Process bare(BARE_QT, args, env);
  std::optional<Floor> floor;
  if (display.WaitForWindow("bare meters " + std::to_string(windows.size()), 30s)) {
    Usage use = Measure(bare.Pid());
    floor = Floor{use, ResidentKiB(bare.Pid())};
  }
  bare.Signal(SIGTERM);
  bare.Wait(10s);
  return floor;
}

std::string Describe(const Display& display) {
  std::string text;
  for (const Window& w : display.Windows())
    text += "\"" + w.name + "\" " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
            std::to_string(w.x) + "+" + std::to_string(w.y) + "; ";
  return text;
}

// Starts the manager and double-clicks its tray icon; the launcher.
std::optional<Window> StartAndOpen(Machine& machine, Display& display, std::unique_ptr<Process>& manager) {
  manager = machine.Start("Nuvrel95");
  auto tray = display.WaitForWindow(kTrayTitle, 30s);
  if (!tray) return std::nullopt;
  display.DoubleClick(*tray, kTrayIconCentre, kTrayIconCentre);
  // Where the state file puts it.
  return display.WaitForWindow(
      kLauncherTitle, [](const Window& w) { return w.x == kLauncherLeft && w.y == 0; }, 30s);
}

// Ends the manager; the next case starts once its windows are gone from the display.
void End(benchmark::State& state, std::unique_ptr<Process>& manager, Machine& machine, Display& display) {
  manager->Signal(SIGTERM);
  if (manager->Wait(30s) != std::optional<int>(0)) state.SkipWithError("Nuvrel95 did not end with status 0");
  if (!display.WaitForNoWindow(kTrayTitle, 30s)) state.SkipWithError("the tray icon stays");
  if (!machine.Leftovers().empty()) state.SkipWithError("processes left behind");
}

void BM_WindowsOpen(benchmark::State& state, const WindowSet* set) {
  Display display(Server().Display());
  for (auto _ : state) {
    Machine machine(display.Name(), "-all");
    Prepare(machine, set->cards, set->windows);
    std::unique_ptr<Process> manager;
    if (!StartAndOpen(machine, display, manager)) return state.SkipWithError(("no launcher; on the display: " + Describe(display)).c_str());
    for (const IoWindow& w : set->windows)
      if (!display.WaitForWindow(w.caption, w.width - kFrameWidth, w.height - kFrameHeight, 30s))
        return state.SkipWithError((std::string(w.caption) + " did not show at its width").c_str());
    Usage use = Measure(manager->Pid());
    long long rss = ResidentKiB(manager->Pid());
    state.SetIterationTime(std::chrono::duration<double>(kMeasure).count());
    state.counters["cpu_percent"] = use.cpuPercent;
    state.counters["cpu_vs_goal"] = use.cpuPercent / set->cpuGoalPercent;
    state.counters["wakeups_per_s"] = use.wakeupsPerSecond;
    state.counters["rss_MiB"] = static_cast<double>(rss) / 1024.0;
    long long bare = BareQtKiB(display);
    if (bare > 0) state.counters["rss_vs_bare_qt"] = static_cast<double>(rss) / static_cast<double>(bare);
    if (set->memoryGoal > 0 && bare > 0)
      state.counters["rss_vs_goal"] = static_cast<double>(rss) / static_cast<double>(bare) / set->memoryGoal;
    End(state, manager, machine, display);
    if (std::optional<Floor> floor = BareMeters(display, set->windows)) {
      state.counters["bare_meters_cpu_percent"] = floor->use.cpuPercent;
      state.counters["bare_meters_wakeups_per_s"] = floor->use.wakeupsPerSecond;
      if (floor->use.cpuPercent > 0) state.counters["cpu_vs_bare_meters"] = use.cpuPercent / floor->use.cpuPercent;
      state.counters["bare_meters_rss_MiB"] = static_cast<double>(floor->kib) / 1024.0;
      if (bare > 0) state.counters["bare_meters_rss_vs_bare_qt"] = static_cast<double>(floor->kib) / static_cast<double>(bare);
    }
  }
}

// Every window closed after one was open: nothing may tick.
void BM_Resident(benchmark::State& state) {
  Display display(Server().Display());
  for (auto _ : state) {
    Machine machine(display.Name(), "-all");
    Prepare(machine, 1, {});
    std::unique_ptr<Process> manager;
    auto launcher = StartAndOpen(machine, display, manager);
    if (!launcher) return state.SkipWithError(("no launcher; on the display: " + Describe(display)).c_str());
    display.Click(*launcher, kAdatInputsBox.x, kAdatInputsBox.y);
    if (!display.WaitForWindow(kAdatInputsLook.title, 30s)) return state.SkipWithError("no ADAT window");
    display.Click(*launcher, kAdatInputsBox.x, kAdatInputsBox.y);
    if (!display.WaitForNoWindow(kAdatInputsLook.title, 30s)) return state.SkipWithError("ADAT window stays");
    if (!display.Close(*launcher, kLauncherQuietX, kLauncherQuietY, 30s)) return state.SkipWithError("launcher stays");
    Usage use = Measure(manager->Pid());
    state.SetIterationTime(std::chrono::duration<double>(kMeasure).count());
    state.counters["cpu_percent"] = use.cpuPercent;
    state.counters["cpu_vs_goal"] = use.cpuPercent / 0.05;
    state.counters["wakeups_per_s"] = use.wakeupsPerSecond;
    End(state, manager, machine, display);
  }
}

// Ticking the box until the window shows, then unticking it until it is gone;
// the time of the opening only, over several rounds.
void BM_OpenAdatInputs(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  Display display(Server().Display());
  Machine machine(display.Name(), "-all");
  Prepare(machine, cards, {});
  std::unique_ptr<Process> manager;
  auto launcher = StartAndOpen(machine, display, manager);
  if (!launcher) return state.SkipWithError(("no launcher; on the display: " + Describe(display)).c_str());
  auto shown = [&] {
    for (const Window& w : display.Windows())
      if (w.name == kAdatInputsLook.title) return true;
    return false;
  };
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    display.Click(*launcher, kAdatInputsBox.x, kAdatInputsBox.y);
    if (!WaitUntil(shown, 30s, 2ms)) return state.SkipWithError("no ADAT window");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    display.Click(*launcher, kAdatInputsBox.x, kAdatInputsBox.y);
    if (!display.WaitForNoWindow(kAdatInputsLook.title, 30s)) return state.SkipWithError("ADAT window stays");
  }
  // The ratio to one card, measured earlier in the same run.
  static double oneCard = 0;
  double mean = total / static_cast<double>(state.iterations());
  if (cards == 1) oneCard = mean;
  else if (oneCard > 0) state.counters["vs_one_card"] = mean / oneCard;
  End(state, manager, machine, display);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const WindowSet& set : kWindowSets)
    benchmark::RegisterBenchmark((std::string("BM_WindowsOpen/") + set.name).c_str(), BM_WindowsOpen, &set)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_Resident", BM_Resident)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_OpenAdatInputs", BM_OpenAdatInputs)
      ->Arg(1)
      ->Arg(4)
      ->Iterations(8)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
