// A description read and computed as at start-up on a LOG grid, for the
// benchmarks that time parts of a computation.
#ifndef ZEPHON_BENCH_WORKBENCH_H_
#define ZEPHON_BENCH_WORKBENCH_H_

#include <cstdint>
#include <memory>

#include "core/base/frequency_grid.h"
#include "core/description/line_source.h"
#include "core/engine/engine.h"
#include "stderr_report.h"
#include "support/design_access.h"
#include "support/scripted_backend.h"
#include "tui/platform/console.h"
#include "tui/ui/app.h"

namespace zephon {

// The members below are built before the constructor body runs, so app is ready when its settings
// are changed. If the data does not read as valid, the responses stay uncomputed, so a caller has
// to check dataValid() before timing anything.
struct Workbench {
  Workbench(LineSource& source, float fMin, float fMax, int subintervals) {
    ApplyDefaultSettings(app->settings, app->state);
    AnalysisSettings& a = app->settings.analysis;
    a.fMin = fMin;
    a.fMax = fMax;
    a.scale = "LOG";
    a.subintervals = static_cast<int16_t>(subintervals);
    // One more point than steps: 100 subintervals give 101 points.
    a.pointCount = static_cast<int16_t>(subintervals + 1);
    app->design.SetAnalysis(a);
    StderrReport report;
    ReadSystem(DescriptionOf(*app), GridOf(*app), StoreOf(*app), source, "BENCH.DAT", "",
               report);
    if (!DescriptionOf(*app).dataValid()) return;
    SilentProgress progress;
    ComputationIssues issues;
    ComputeResponses(DescriptionOf(*app), GridOf(*app), StoreOf(*app), progress, issues);
  }
  // The order of these three matters: app is built on console and console on backend, and
  // destruction runs the other way.
  ScriptedBackend backend;
  Console console{backend};
  std::unique_ptr<App> app = std::make_unique<App>(console);
};

}  // namespace zephon

#endif  // ZEPHON_BENCH_WORKBENCH_H_
