// The time to compute every transfer function once: the driver, target and
// geometry passes and the circuit over the grid, with the progress lines
// going to a console as at start-up (command M).
//
//   * the built-in two-way sample at the default grid;
//   * a synthetic worst case within the limits: 60 components, 7 branches
//     over 4 drivers, every driver model, 5 observation points, 101 points;
//   * the sample through the engine on LOG grids of 101 to 2001 points, 20 Hz
//     to 20 kHz, with the heap the system holds once computed: time and
//     memory in proportion to the points.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/base/frequency_grid.h"
#include "core/circuit/circuit_functions.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/engine/engine.h"
#include "core/models/driver_functions.h"
#include "stderr_report.h"
#include "support/design_access.h"
#include "support/scripted_backend.h"
#include "tui/platform/console.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/app.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

struct Workbench {
  explicit Workbench(LineSource& source, int subintervals) {
    ApplyDefaultSettings(app->settings, app->state);
    app->settings.analysis.subintervals = static_cast<int16_t>(subintervals);
    app->settings.analysis.pointCount = static_cast<int16_t>(subintervals + 1);
    app->design.SetAnalysis(app->settings.analysis);
    StderrReport report;
    ReadSystem(DescriptionOf(*app), GridOf(*app), StoreOf(*app), source, "BENCH.DAT", "",
               report);
  }
  ScriptedBackend backend;
  Console console{backend};
  std::unique_ptr<App> app = std::make_unique<App>(console);
};

void Run(benchmark::State& state, Workbench& bench) {
  App& app = *bench.app;
  if (!DescriptionOf(app).dataValid()) {
    state.SkipWithError("the data did not read as valid");
    return;
  }
  for (auto _ : state) {
    app.console.ClearWindow();
    ComputeTransferFunctions(app);
    benchmark::DoNotOptimize(StoreOf(app).totalSpl);
  }
  state.counters["points"] = app.settings.analysis.pointCount;
  state.counters["components"] =
      static_cast<double>(DescriptionOf(app).components.size());
}

void BM_TransferFunctionsSample(benchmark::State& state) {
  SampleLineSource source;
  Settings defaults;
  ProgramState programState;
  ApplyDefaultSettings(defaults, programState);
  Workbench bench(source, defaults.analysis.subintervals);
  Run(state, bench);
}
BENCHMARK(BM_TransferFunctionsSample)->Unit(benchmark::kMicrosecond);

void BM_TransferFunctionsWorstCase(benchmark::State& state) {
  const std::string text = WorstCaseData();
  TextLineSource source(text);
  Workbench bench(source, 100);
  Run(state, bench);
}
BENCHMARK(BM_TransferFunctionsWorstCase)->Unit(benchmark::kMicrosecond);

// The heap in use, as glibc counts it.
size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_TransferFunctionsSampleGrid(benchmark::State& state) {
  Settings settings;
  ProgramState programState;
  ApplyDefaultSettings(settings, programState);
  AnalysisSettings analysis = settings.analysis;
  analysis.scale = "LOG";
  analysis.pointCount = static_cast<int16_t>(state.range(0));
  analysis.subintervals = static_cast<int16_t>(analysis.pointCount - 1);

  const size_t heapBefore = HeapInUse();
  auto system = std::make_unique<EngineSystem>();
  PrepareGrid(*system, analysis);
  StderrReport report;
  SampleLineSource source;
  ReadSystem(system->description, system->grid, *system->results, source, "BENCH.DAT", "",
             report);
  if (!system->description.dataValid()) {
    state.SkipWithError("the data did not read as valid");
    return;
  }
  SilentProgress progress;
  ComputeResponses(*system, progress);
  const size_t heapHeld = HeapInUse() - heapBefore;

  for (auto _ : state) {
    ComputeResponses(*system, progress);
    benchmark::DoNotOptimize(system->results->totalSpl);
  }
  state.counters["points"] = system->grid.count;
  state.counters["heap_kB"] = static_cast<double>(heapHeld) / 1024.0;
  state.counters["perPoint"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * system->grid.count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransferFunctionsSampleGrid)
    ->Arg(101)
    ->Arg(501)
    ->Arg(2001)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
