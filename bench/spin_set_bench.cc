// The time to reduce a computed system to its CTA-2034-A curves: every
// branch summed toward the 70 directions at every grid point, then the
// curves.
//
//   * the built-in two-way sample, 20 Hz to 20 kHz in 100 steps;
//   * the synthetic worst case: 7 branches over 4 drivers, 101 points.
#include <benchmark/benchmark.h>

#include <string>

#include "core/description/line_source.h"
#include "core/engine/spin_directions.h"
#include "support/design_access.h"
#include "workbench.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

void Run(benchmark::State& state, Workbench& bench) {
  App& app = *bench.app;
  if (!DescriptionOf(app).dataValid()) {
    state.SkipWithError("the data did not read as valid");
    return;
  }
  for (auto _ : state) {
    SpinCurves curves = ComputeSpinSet(DescriptionOf(app), GridOf(app), StoreOf(app));
    benchmark::DoNotOptimize(curves);
  }
  state.counters["points"] = GridOf(app).count;
  state.counters["branches"] = DescriptionOf(app).counts.branches;
}

void BM_SpinSetSample(benchmark::State& state) {
  SampleLineSource source;
  Workbench bench(source, 20.0f, 20000.0f, 100);
  Run(state, bench);
}
BENCHMARK(BM_SpinSetSample)->Unit(benchmark::kMillisecond);

void BM_SpinSetWorstCase(benchmark::State& state) {
  const std::string text = WorstCaseData();
  TextLineSource source(text);
  Workbench bench(source, 20.0f, 20000.0f, 100);
  Run(state, bench);
}
BENCHMARK(BM_SpinSetWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
