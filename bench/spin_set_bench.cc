// The time to reduce a computed system to its CTA-2034-A curves: every
// branch summed toward the 70 directions at every grid point, then the
// curves.
//
//   * the built-in two-way sample, 20 Hz to 20 kHz in 100 steps;
//   * the synthetic worst case: 7 branches over 4 drivers, 101 points;
//   * the three-way example's set on a 200-point analysis grid (20 Hz to 20
//     kHz), from its computed responses;
//   * the three-way example rated the way zephon score does it
//     (Design::Rate): the responses computed on the rating's own 200-point
//     grid, the set and the rating, and the responses computed again on the
//     101-point analysis grid.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/description/line_source.h"
#include "core/engine/design.h"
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

// The three-way example read and computed on points LOG points.
std::unique_ptr<Design> ThreeWay(int points) {
  AnalysisSettings analysis;
  analysis.fMin = 20.0f;
  analysis.fMax = 20000.0f;
  analysis.scale = "LOG";
  analysis.subintervals = static_cast<int16_t>(points - 1);
  analysis.pointCount = static_cast<int16_t>(points);
  auto design = std::make_unique<Design>(analysis);
  if (!design->Read(std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat").usable)
    return nullptr;
  design->Compute();
  return design;
}

void BM_SpinSetThreeWay200(benchmark::State& state) {
  const std::unique_ptr<Design> design = ThreeWay(200);
  if (!design) {
    state.SkipWithError("the three-way example did not read as valid");
    return;
  }
  for (auto _ : state) {
    SpinCurves curves = design->SpinSet();
    benchmark::DoNotOptimize(curves);
  }
  state.counters["points"] = design->PointCount();
}
BENCHMARK(BM_SpinSetThreeWay200)->Unit(benchmark::kMillisecond);

void BM_SpinSetThreeWayRatingGrid(benchmark::State& state) {
  const std::unique_ptr<Design> design = ThreeWay(101);
  if (!design) {
    state.SkipWithError("the three-way example did not read as valid");
    return;
  }
  PreferenceRating rating;
  for (auto _ : state) {
    rating = design->Rate();
    benchmark::DoNotOptimize(rating);
  }
  state.counters["points"] = kRatingPointCount;
  state.counters["rating"] = rating.rating;
}
BENCHMARK(BM_SpinSetThreeWayRatingGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
