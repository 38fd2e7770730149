// The cost of metering through the Qt presentation (offscreen): model and
// painting together, as a share of one core per simulated second, and the
// repaints of segments per segment state change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "manager/components/audioctl32.h"
#include "manager/components/bench/meterload.h"
#include "qt/session.h"
#include "vcl/application.h"

namespace nuvrel::components::bench {
namespace {

int SegmentPaints(const std::vector<TLevelMeter*>& meters) {
  int n = 0;
  for (TLevelMeter* m : meters)
    for (int i = 0; i < m->LumiCount(); ++i) n += qt::PaintCount(m->Lumi(i));
  return n;
}

void BM_MetersQt(benchmark::State& state) {
  auto* form = new vcl::TForm(vcl::Application);
  form->SetBounds(0, 0, 780, 380);
  form->Show();
  std::vector<TLevelMeter*> meters = AddMeters(form, static_cast<int>(state.range(0)));
  MeterLoad load(meters);
  qt::ProcessPendingEvents();

  // Qt paints after every round of levels or ticks, as between the
  // program's messages: one counted second of state changes against
  // segment repaints, then the timed seconds.
  auto paint = [] { qt::ProcessPendingEvents(); };
  qt::ResetPaintCounts(form);
  int changes = load.CountedSecond(paint);
  int paints = SegmentPaints(meters);

  double cpu = 0;
  std::int64_t seconds = 0;
  for (auto _ : state) {
    double start = ProcessSeconds();
    load.Second(paint);
    cpu += ProcessSeconds() - start;
    ++seconds;
  }
  state.counters["core_percent"] = 100.0 * cpu / static_cast<double>(seconds);
  state.counters["changes_per_s"] = changes;
  state.counters["paints_per_change"] = changes ? static_cast<double>(paints) / changes : 0.0;
  form->Free();
  qt::ProcessPendingEvents();
}
BENCHMARK(BM_MetersQt)->Arg(0)->Arg(32)->Arg(68)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuvrel::components::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto session = nuvrel::qt::StartPresentation(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
