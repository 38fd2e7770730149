// The cost of metering in the model alone: CPU time per simulated second as a
// share of one core, and the segment state changes per second.
#include <benchmark/benchmark.h>

#include "manager/components/audioctl32.h"
#include "manager/components/bench/meterload.h"
#include "vcl/application.h"

namespace nuvrel::components::bench {
namespace {

void BM_MetersModel(benchmark::State& state) {
  auto* form = new vcl::TForm(vcl::Application);
  form->SetBounds(0, 0, 780, 380);
  form->Show();
  MeterLoad load(AddMeters(form, static_cast<int>(state.range(0))));

  // The state changes of one simulated second (the signal repeats exactly).
  int changes = load.CountedSecond([] {});

  double cpu = 0;
  std::int64_t seconds = 0;
  for (auto _ : state) {
    double start = ProcessSeconds();
    load.Second();
    cpu += ProcessSeconds() - start;
    ++seconds;
  }
  state.counters["core_percent"] = 100.0 * cpu / static_cast<double>(seconds);
  state.counters["changes_per_s"] = changes;
  form->Free();
}
BENCHMARK(BM_MetersModel)->Arg(32)->Arg(68)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuvrel::components::bench

BENCHMARK_MAIN();
