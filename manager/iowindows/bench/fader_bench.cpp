// Dragging a linked fader of the analog output window across its whole travel,
// pixel by pixel, up and down, on the virtual card answering in-process: one
// mouse move of the knob against one bare WODM_SETVOLUME on a control handle,
// timed in turn so that both meet the same load. A step should cost one
// WODM_SETVOLUME and little else; the counters give the medians, their ratio,
// the driver's volume messages per step and how often the position changed.
// Run from the build folder: bench/iowindows_bench. The emulated machine lies
// in the temporary folder (TMPDIR).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/bench/timing.h"
#include "manager/driver/messages.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "testsupport/machine.h"
#include "user/msgbox.h"
#include "vcl/interaction.h"
#include "winbase/trace.h"
#include "winmm/timer.h"

namespace {

using nuvrel::bench::Clock;
using nuvrel::bench::Median;
using nuvrel::bench::Ms;
using namespace nuvrel;
using namespace nuvrel::manager;

void LinkedFaderDrag(benchmark::State& state) {
  testsupport::Machine machine("bench");
  card::RegisterDriverModule();
  card::Install();
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;  // the windows' timers stand still
  {
    testing::ProgramWindows program;
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
    vcl::ui::Click(program.mixControl->Box(wkAnalogOutputs));
    auto* window = program.mixControl->Window<TfrmAnalogOut>(wkAnalogOutputs);
    if (window == nullptr || !window->LinkBox(0)->Checked()) {
      state.SkipWithError("no analog output window with linked faders");
      return;
    }
    components::TSlider* fader = window->Faders(0)[0];
    vcl::TPanel* knob = fader->Knob();
    ControlHandle yardstick = 0;
    OpenControlHandle(program.cards, true, nullptr, DeviceSlot(0, kKindAnalog), yardstick);

    // The driver's volume messages, counted while the knob moves.
    int volumeMessages = 0;
    setenv("NUVREL_DEBUG", "+card", 1);
    setenv("NUVREL_DEBUG_FILE", "/dev/null", 1);
    trace::Reconfigure();
    trace::SetSinkForTesting([&](const std::string& line) {
      if (line.find("msg=0x11 ") != std::string::npos) ++volumeMessages;
    });

    std::vector<double> step, bare;
    int counted = 0, steps = 0, changes = 0;
    // Each move is one pixel from where the mouse grips the knob: the knob follows it.
    const int grip = 13;
    int direction = -1;  // up first
    vcl::ui::MouseDown(knob, 9, grip);
    for (auto _ : state) {
      // Turn at either end of the travel.
      if ((direction < 0 && fader->Offset() == fader->Travel()) || (direction > 0 && fader->Offset() == 0))
        direction = -direction;
      const int before = volumeMessages;
      const int position = fader->Position();
      auto start = Clock::now();
      vcl::ui::MouseMove(knob, 9, grip + direction);
      step.push_back(Ms(start));
      counted += volumeMessages - before;
      changes += fader->Position() != position;
      ++steps;
      start = Clock::now();
      SendDriverMessage(true, yardstick, WODM_SETVOLUME, 0x80008000u);
      bare.push_back(Ms(start));
      state.SetIterationTime((step.back() + bare.back()) / 1000);
    }
    vcl::ui::MouseUp(knob, 9, grip);
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    unsetenv("NUVREL_DEBUG_FILE");
    trace::Reconfigure();
    if (window->Faders(0)[1]->Position() != fader->Position()) state.SkipWithError("the linked fader did not follow");
    CloseControlHandles(true, 1, std::span<ControlHandle>(&yardstick, 1));

    state.counters["step_us"] = Median(step) * 1000;
    state.counters["setvolume_us"] = Median(bare) * 1000;
    state.counters["step_vs_setvolume"] = Median(step) / Median(bare);
    state.counters["setvolume_per_step"] = steps ? static_cast<double>(counted) / steps : 0;
    state.counters["position_changes_per_step"] = steps ? static_cast<double>(changes) / steps : 0;
  }
}

}  // namespace

// 436 steps: twice up and down the 109 pixels of travel.
BENCHMARK(LinkedFaderDrag)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(436);
BENCHMARK_MAIN();
