// What a meter's segment change costs on screen compared with repainting its
// whole column (offscreen Qt, one run): the presentation repaints only the
// segment, so the first should be a small fraction of the second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "qt/adapter.h"
#include "qt/session.h"
#include "qt/tests/meter_column.h"
#include "vcl/vcl.h"

namespace {

using namespace nuvrel;

struct Column {
  vcl::TForm* form;
  vcl::TPanel* bar;
  std::vector<vcl::TShape*> segments;
};

Column MakeColumn() {
  Column c;
  c.form = new vcl::TForm(nullptr);
  c.form->SetClientWidth(60);
  c.form->SetClientHeight(180);
  qt::testing::MeterColumn column = qt::testing::BuildMeterColumn(c.form, c.form, 8, 8);
  c.bar = column.bar;
  c.segments = column.segments;
  c.form->Show();
  qt::ProcessPendingEvents();
  return c;
}

void BM_OneSegmentChanges(benchmark::State& state) {
  Column c = MakeColumn();
  bool on = false;
  for (auto _ : state) {
    on = !on;
    c.segments[20]->Brush()->SetColor(on ? vcl::clLime : vcl::clGray);
    qt::ProcessPendingEvents();
  }
  state.counters["paints/change"] =
      benchmark::Counter(qt::PaintCount(c.segments[20]), benchmark::Counter::kAvgIterations);
  c.form->Free();
}
BENCHMARK(BM_OneSegmentChanges);

void BM_WholeColumnRepaints(benchmark::State& state) {
  Column c = MakeColumn();
  for (auto _ : state) {
    // The column has no widget of its own: the form's widget paints it.
    qt::ControlAdapter::Of(c.form)->Widget()->update(
        QRect(c.bar->Left(), c.bar->Top(), c.bar->Width(), c.bar->Height()));
    qt::ProcessPendingEvents();
  }
  c.form->Free();
}
BENCHMARK(BM_WholeColumnRepaints);

// One meter tick of the fullest configuration: one segment changes in each
// of 68 columns, and Qt repaints them in one pass. At 25 ticks a second this
// is the presentation's share of the meters' cost.
void BM_TickOf68Columns(benchmark::State& state) {
  auto* form = new vcl::TForm(nullptr);
  form->SetClientWidth(68 * 20 + 8);
  form->SetClientHeight(180);
  std::vector<std::vector<vcl::TShape*>> columns;
  for (int m = 0; m < 68; ++m) columns.push_back(qt::testing::BuildMeterColumn(form, form, 4 + m * 20, 8).segments);
  form->Show();
  qt::ProcessPendingEvents();
  int step = 0;
  for (auto _ : state) {
    int index = step % 40;
    bool on = (step / 40) % 2 == 0;
    for (auto& segments : columns)
      segments[static_cast<std::size_t>(index)]->Brush()->SetColor(on ? vcl::clLime : vcl::clGray);
    qt::ProcessPendingEvents();
    ++step;
  }
  form->Free();
}
BENCHMARK(BM_TickOf68Columns);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qt_argc = 1;
  auto session = qt::StartPresentation(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
