// The optimiser's cost:
//   * the built-in sample optimised for sound pressure from its starting
//     values on the grid it is prepared for (1 kHz to 20 kHz, 20
//     subintervals, LOG) until it stops, with the progress box drawn on a
//     console as command H does (the closing message left out);
//   * one EvaluateSpl with its Jacobian on the synthetic worst case with all
//     60 components VARIABLE, 5 active observation points and 101 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/description/line_source.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/optimiser.h"
#include "support/design_access.h"
#include "tui/screens/optimiser_screen.h"
#include "tui/ui/app.h"
#include "workbench.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

void BM_OptimiseSample(benchmark::State& state) {
  SampleLineSource source;
  Workbench bench(source, 1000.0f, 20000.0f, 20);
  App& app = *bench.app;
  if (!DescriptionOf(app).dataValid()) {
    state.SkipWithError("the sample did not read as valid");
    return;
  }
  const std::vector<Component> start = DescriptionOf(app).components;
  const AnalysisSettings& a = app.settings.analysis;
  OptimiseResult result;
  for (auto _ : state) {
    DescriptionOf(app).components = start;
    SplObjective objective(DescriptionOf(app), GridOf(app), StoreOf(app),
                           StoreOf(app).weighting);
    ConsoleOptimiserProgress progress(app, ProgressBox::SoundPressure);
    result = Optimise(objective, progress,
                      {DescriptionOf(app).variableCount, a.pointCount,
                       a.allowableSplError, a.maxIterations});
    benchmark::DoNotOptimize(DescriptionOf(app).components.data());
  }
  state.counters["iterations"] = result.iterations;
  state.counters["startError_dB"] = std::sqrt(result.startSquares);
  state.counters["finalError_dB"] = std::sqrt(result.bestSquares);
}
BENCHMARK(BM_OptimiseSample)->Unit(benchmark::kMillisecond);

// The sample with CONSTRAINTS (BAND 1000 20000, ZMIN 3.0, the default ranges
// and 10 starts) on 20 Hz to 20 kHz, 49 LOG subintervals, with a target it
// never meets, so every start runs to its end.
void BM_OptimiseSampleConstrained(benchmark::State& state) {
  std::string text;
  SampleLineSource sample;
  for (std::string line; sample.Next(line) == FetchStatus::Line;) text += line + "\n";
  text += "CONSTRAINTS\nBAND 1000 20000\nZMIN 3.0\n";
  TextLineSource source(text);
  Workbench bench(source, 20.0f, 20000.0f, 49);
  App& app = *bench.app;
  if (!DescriptionOf(app).dataValid()) {
    state.SkipWithError("the sample with CONSTRAINTS did not read as valid");
    return;
  }
  const std::vector<Component> start = DescriptionOf(app).components;
  AnalysisSettings analysis = app.settings.analysis;
  analysis.allowableSplError = 0.0001f;
  ConstrainedResult result;
  for (auto _ : state) {
    DescriptionOf(app).components = start;
    SilentOptimiserProgress progress;
    result = OptimiseConstrainedComponents(DescriptionOf(app), GridOf(app), StoreOf(app), analysis,
                                           ObjectiveKind::Spl, progress);
    benchmark::DoNotOptimize(DescriptionOf(app).components.data());
  }
  state.counters["starts"] = result.startsRun;
  state.counters["evaluations"] = result.evaluations;
  state.counters["bandError_dB"] = result.bandError;
  state.counters["lowestZ_ohm"] = result.lowestImpedance;
}
BENCHMARK(BM_OptimiseSampleConstrained)->Unit(benchmark::kMillisecond);

// The worst case with every component VARIABLE, on 101 points.
struct WorstCaseBench {
  WorstCaseBench() {
    if (!DescriptionOf(app).dataValid()) return;
    for (Component& c : DescriptionOf(app).components) c.variable = true;
    DescriptionOf(app).variableCount =
        static_cast<int16_t>(DescriptionOf(app).components.size());
  }
  std::string text = WorstCaseData();
  TextLineSource source{text};
  Workbench bench{source, 20.0f, 20000.0f, 100};
  App& app = *bench.app;
};

void BM_EvaluateSplWorstCase(benchmark::State& state) {
  WorstCaseBench w;
  if (!DescriptionOf(w.app).dataValid()) {
    state.SkipWithError("the worst case did not read as valid");
    return;
  }
  const int nf = GridOf(w.app).count;
  CircuitSolver solver;
  PrepareNetworkPattern(solver, DescriptionOf(w.app));
  const ObjectiveContext context{
      DescriptionOf(w.app), GridOf(w.app), StoreOf(w.app), solver,
      WeightsForRun(DescriptionOf(w.app), StoreOf(w.app).weighting, nf)};
  std::vector<float> residual(nf + 1);
  DenseMatrix jacobian(nf, DescriptionOf(w.app).variableCount);
  for (auto _ : state) {
    const Evaluation e = EvaluateSpl(context, residual, jacobian);
    benchmark::DoNotOptimize(e);
  }
  state.counters["variables"] = DescriptionOf(w.app).variableCount;
  state.counters["activePoints"] = DescriptionOf(w.app).activePointCount;
  state.counters["points"] = nf;
}
BENCHMARK(BM_EvaluateSplWorstCase)->Unit(benchmark::kMicrosecond);

// The bare network solves of that evaluation, over the network's pattern
// (found once per run) or, with the argument 0, the dense way at every point.
void BM_SolveWorstCasePoints(benchmark::State& state) {
  WorstCaseBench w;
  if (!DescriptionOf(w.app).dataValid()) {
    state.SkipWithError("the worst case did not read as valid");
    return;
  }
  const bool pattern = state.range(0) != 0;
  auto solver = std::make_unique<CircuitSolver>();
  const SystemDescription& d = DescriptionOf(w.app);
  const int nf = GridOf(w.app).count;
  for (auto _ : state) {
    if (pattern) PrepareNetworkPattern(*solver, d);
    for (int k = 1; k <= nf; ++k) {
      benchmark::DoNotOptimize(
          SolveNetwork(*solver, d, StoreOf(w.app), GridOf(w.app).Omega(k), k));
    }
  }
  state.counters["points"] = nf;
  state.counters["perPoint"] = benchmark::Counter(
      nf, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolveWorstCasePoints)
    ->ArgName("pattern")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
