// Restoring the window state from a Nuvrelmix.ini of 1 MB against the same
// from a 4-line one, in turn round by round so that both meet the same load.
// The large file holds the same four lines after 1 MB of other sections, so
// both restores set the same values and differ only in what is read; the goal
// is a ratio of at most 2. The counters give the medians and their ratio.
//   LauncherReopensTheUsersWindows: the tray's double-click shows the mixer
//     control window, whose restore reopens the user's three windows, each
//     restoring its own state: restoring every window as the user meets it.
//   RestoreEveryWindowAlone: RestoreFormState alone on the mixer control
//     window and the six I/O windows, made and shown beforehand: what the
//     reading costs next to the restore's own work.
// Run from the build folder: bench/restore_bench. The emulated machine lies
// in the temporary folder (TMPDIR).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/bench/timing.h"
#include "manager/formutil/formstate.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "testsupport/machine.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "winbase/windir.h"
#include "winmm/timer.h"

namespace {

using nuvrel::bench::Clock;
using nuvrel::bench::Median;
using nuvrel::bench::Ms;
using namespace nuvrel;
using namespace nuvrel::manager;

// The user's window set: three windows and stay on top.
const char* const kFourLines = "[Zentam]\r\nchkAnalogInputs=1\r\nchkAdatInputs=1\r\nchkAnalogOutputs=1\r\n";

std::string LargeFile() {
  std::string text;
  for (int n = 0; text.size() < 1024 * 1024; ++n) {
    text += "[Another Program " + std::to_string(n) + "]\r\n";
    for (const char* key : {"chkPeakMeter", "pnChecks", "Top", "Left", "Width", "Height", "Hints"})
      text += std::string(key) + "=" + std::to_string(n % 977) + "\r\n";
    text += "\r\n";
  }
  return text + kFourLines;
}

// A machine with the virtual card in the temporary folder, for one benchmark.
class Machine {
 public:
  Machine() : machine_("bench") {
    card::RegisterDriverModule();
    card::Install();
  }
  static void PutStateFile(const std::string& text) {
    std::ofstream(WindowsDirectory() + "/" + formutil::kStateFileName, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  testsupport::Machine machine_;
  user::testing::ScriptedMessageBoxes boxes_;
  winmm::testing::TestClock clock_;  // the windows' timers stand still
};

// Times `round` with each file in turn; the counters give the medians and their ratio.
void InTurn(benchmark::State& state, const std::function<double(const std::string&)>& round) {
  const std::string small = kFourLines, large = LargeFile();
  std::vector<double> fromSmall, fromLarge;
  for (auto _ : state) {
    fromSmall.push_back(round(small));
    fromLarge.push_back(round(large));
    state.SetIterationTime((fromSmall.back() + fromLarge.back()) / 1000);
  }
  state.counters["four_lines_ms"] = Median(fromSmall);
  state.counters["one_mb_ms"] = Median(fromLarge);
  state.counters["ratio"] = Median(fromLarge) / Median(fromSmall);
}

void LauncherReopensTheUsersWindows(benchmark::State& state) {
  Machine machine;
  testing::ProgramWindows program;
  RegisterIoWindows();
  program.Create();
  InTurn(state, [&](const std::string& file) {
    Machine::PutStateFile(file);
    auto start = Clock::now();
    program.ShowLauncher();
    double ms = Ms(start);
    for (WindowKind kind : {wkAnalogInputs, wkAdatInputs, wkAnalogOutputs})
      if (program.mixControl->windows[kind] == nullptr) state.SkipWithError("a window did not reopen");
    // Closed at once (saving and closing the windows), before the next round.
    program.mixControl->Close();
    vcl::Application->ProcessMessages();
    if (program.mixControl->Visible()) state.SkipWithError("the launcher did not close");
    return ms;
  });
}

void RestoreEveryWindowAlone(benchmark::State& state) {
  Machine machine;
  testing::ProgramWindows program;
  RegisterIoWindows();
  program.Create();
  // Every window made and shown at once (the launcher never opens the
  // digital and the ADAT windows together). The launcher's boxes open
  // nothing here: restoring them ticks them, and then changes nothing.
  program.ShowLauncher();
  for (WindowKind kind : {wkAnalogInputs, wkAdatInputs, wkAnalogOutputs})
    program.mixControl->Box(kind)->OnClick = nullptr;
  std::vector<vcl::TForm*> forms{program.mixControl};
  for (int kind = wkAnalogInputs; kind < wkSettings; ++kind) {
    forms.push_back(IoWindowFactoryFor(static_cast<WindowKind>(kind))(program.mixControl, program));
    forms.back()->Show();
  }
  vcl::Application->ProcessMessages();
  InTurn(state, [&](const std::string& file) {
    Machine::PutStateFile(file);
    auto start = Clock::now();
    for (vcl::TForm* form : forms)
      if (!formutil::RestoreFormState(form, formutil::kStateFileName, "", -1, true)) state.SkipWithError("gone");
    return Ms(start);
  });
}

}  // namespace

BENCHMARK(LauncherReopensTheUsersWindows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RestoreEveryWindowAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
