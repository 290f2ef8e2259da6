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

#include "base/frequency_grid.h"
#include "circuit/circuit_functions.h"
#include "commands/optimiser_screen.h"
#include "description/data_reader.h"
#include "description/line_source.h"
#include "engine/engine.h"
#include "models/driver_functions.h"
#include "optimiser/circuit_objectives.h"
#include "optimiser/optimiser.h"
#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "stderr_report.h"
#include "ui/app.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

// A description read and computed as at start-up on a LOG grid.
struct Workbench {
  Workbench(LineSource& source, float fMin, float fMax, int subintervals) {
    ApplyDefaultSettings(app->settings, app->state);
    AnalysisSettings& a = app->settings.analysis;
    a.fMin = fMin;
    a.fMax = fMax;
    a.scale = "LOG";
    a.subintervals = static_cast<int16_t>(subintervals);
    a.pointCount = static_cast<int16_t>(subintervals + 1);
    RebuildFrequencyGrid(a, app->grid, app->store.weighting);
    StderrReport report;
    ReadSystem(app->description, app->grid, app->store, source, "BENCH.DAT", "", report);
    if (!app->description.dataValid()) return;
    SilentProgress progress;
    ComputationIssues issues;
    ComputeResponses(app->description, app->grid, app->store, progress, issues);
  }
  ScriptedBackend backend;
  Console console{backend};
  std::unique_ptr<App> app = std::make_unique<App>(console);
};

void BM_OptimiseSample(benchmark::State& state) {
  SampleLineSource source;
  Workbench bench(source, 1000.0f, 20000.0f, 20);
  App& app = *bench.app;
  if (!app.description.dataValid()) {
    state.SkipWithError("the sample did not read as valid");
    return;
  }
  const std::vector<Component> start = app.description.components;
  const AnalysisSettings& a = app.settings.analysis;
  OptimiseResult result;
  for (auto _ : state) {
    app.description.components = start;
    SplObjective objective(app.description, app.grid, app.store, app.store.weighting);
    ConsoleOptimiserProgress progress(app, ProgressBox::SoundPressure);
    result = Optimise(objective, progress,
                      {app.description.variableCount, a.pointCount, a.allowableSplError,
                       a.maxIterations});
    benchmark::DoNotOptimize(app.description.components.data());
  }
  state.counters["iterations"] = result.iterations;
  state.counters["startError_dB"] = std::sqrt(result.startSquares);
  state.counters["finalError_dB"] = std::sqrt(result.bestSquares);
}
BENCHMARK(BM_OptimiseSample)->Unit(benchmark::kMillisecond);

void BM_EvaluateSplWorstCase(benchmark::State& state) {
  const std::string text = WorstCaseData();
  TextLineSource source(text);
  Workbench bench(source, 20.0f, 20000.0f, 100);
  App& app = *bench.app;
  if (!app.description.dataValid()) {
    state.SkipWithError("the worst case did not read as valid");
    return;
  }
  for (Component& c : app.description.components) c.variable = true;
  app.description.variableCount = static_cast<int16_t>(app.description.components.size());
  const int nf = app.settings.analysis.pointCount;
  CircuitSolver solver;
  const ObjectiveContext context{app.description, app.grid, app.store, solver,
                                 WeightsForRun(app.description, app.store.weighting, nf)};
  std::vector<float> residual(nf + 1);
  DenseMatrix jacobian(nf, app.description.variableCount);
  for (auto _ : state) {
    const Evaluation e = EvaluateSpl(context, residual, jacobian);
    benchmark::DoNotOptimize(e);
  }
  state.counters["variables"] = app.description.variableCount;
  state.counters["activePoints"] = app.description.activePointCount;
  state.counters["points"] = nf;
}
BENCHMARK(BM_EvaluateSplWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
