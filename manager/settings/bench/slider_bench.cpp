// One step of a GSIF slider in the settings dialog against a bare
// "setconfig_onthefly" hand-over and a "getconfig" hand-over, timed in turn in
// the same run so that all three meet the same load of the machine. A step
// should cost one "setconfig_onthefly" hand-over and nothing else; the
// counters give the medians, their ratios and the hand-overs counted per
// step. Run from the build folder: bench/settings_bench. The emulated machine
// lies in the temporary folder (TMPDIR): the driver stores the GSIF values in
// its registry file, whose every write is flushed to the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "manager/bench/timing.h"
#include "manager/components/audioctl32.h"
#include "manager/driver/transport.h"
#include "manager/settings/frmCfg.h"
#include "testsupport/machine.h"
#include "vcl/interaction.h"
#include "winbase/trace.h"

namespace {

using nuvrel::bench::BinDir;
using nuvrel::bench::Clock;
using nuvrel::bench::Median;
using nuvrel::bench::Ms;

void GsifSliderStep(benchmark::State& state) {
  nuvrel::testsupport::Machine machine("bench");
  machine.SetEnv("NUVREL_BIN", BinDir());
  nuvrel::card::RegisterDriverModule();
  nuvrel::card::Install();
  nuvrel::components::RegisterComponentClasses();

  nuvrel::settings::ConfigBlock block{};
  if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kGetConfig, block.data(), block.size()) == 0) {
    state.SkipWithError("getconfig failed");
    return;
  }
  nuvrel::manager::ProgramContext program;
  auto* dialog = new nuvrel::settings::TdlgCfg(nullptr, program, block, 0, 1);
  dialog->Show();
  dialog->PageControl1->SetActivePage(dialog->tabDsnd);

  // This process's hand-overs, counted while the slider moves.
  int handOvers = 0;
  setenv("NUVREL_DEBUG", "+transport", 1);
  setenv("NUVREL_DEBUG_FILE", "/dev/null", 1);  // the tasks' own lines
  nuvrel::trace::Reconfigure();
  nuvrel::trace::SetSinkForTesting([&](const std::string& line) {
    if (line.find("CallDriverConfig") != std::string::npos) ++handOvers;
  });

  std::vector<double> step, fly, get;
  const auto record = nuvrel::settings::OnTheFlyConfig{1, 10}.Encode();
  int counted = 0, steps = 0;
  int position = 20;
  for (auto _ : state) {
    position = position == 20 ? 21 : 20;
    int before = handOvers;
    auto start = Clock::now();
    nuvrel::vcl::ui::MoveTrackBar(dialog->tckPreload, position);
    step.push_back(Ms(start));
    counted += handOvers - before;
    ++steps;
    start = Clock::now();
    auto bytes = record;
    if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kSetConfigOnTheFly, bytes.data(), bytes.size()) == 0)
      state.SkipWithError("setconfig_onthefly failed");
    fly.push_back(Ms(start));
    start = Clock::now();
    if (nuvrel::manager::CallDriverConfig(nuvrel::manager::kGetConfig, block.data(), block.size()) == 0)
      state.SkipWithError("getconfig failed");
    get.push_back(Ms(start));
    state.SetIterationTime((step.back() + fly.back() + get.back()) / 1000);
  }
  nuvrel::trace::SetSinkForTesting(nullptr);
  unsetenv("NUVREL_DEBUG");
  unsetenv("NUVREL_DEBUG_FILE");
  nuvrel::trace::Reconfigure();
  dialog->Free();

  state.counters["step_ms"] = Median(step);
  state.counters["onthefly_ms"] = Median(fly);
  state.counters["getconfig_ms"] = Median(get);
  state.counters["step_vs_onthefly"] = Median(step) / Median(fly);
  state.counters["step_vs_getconfig"] = Median(step) / Median(get);
  state.counters["handovers_per_step"] = steps ? static_cast<double>(counted) / steps : 0;
}

}  // namespace

BENCHMARK(GsifSliderStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
