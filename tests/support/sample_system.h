// The built-in sample read and computed as at start-up, on a grid of our
// choosing, for the optimiser tests and benchmarks.
#ifndef ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_
#define ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_

#include <string>

#include "base/frequency_grid.h"
#include "circuit/circuit_functions.h"
#include "description/data_reader.h"
#include "description/line_source.h"
#include "description/sample_data.h"
#include "models/driver_functions.h"
#include "ui/app.h"

namespace zephon {

// Reads the data file `text` into app (grid fMin..fMax, LOG, `subintervals`)
// and computes its transfer functions; true when it read valid and computed.
inline bool LoadSystem(App& app, const std::string& text, float fMin, float fMax,
                       int subintervals) {
  AnalysisSettings& a = app.settings.analysis;
  a.fMin = fMin;
  a.fMax = fMax;
  a.scale = "LOG";
  a.subintervals = static_cast<int16_t>(subintervals);
  a.pointCount = static_cast<int16_t>(subintervals + 1);
  RebuildFrequencyGrid(a, app.store.frequency, app.store.weighting);
  TextLineSource source(text);
  ReadingReport report;
  const ReadOutcome outcome = ReadDataFile(app.description, app.store, source,
                                           {"DEMO.DAT", "", a.pointCount}, report);
  if (outcome.errorCount != 0 || !app.description.dataValid) return false;
  SilentProgress progress;
  ComputationIssues issues;
  ComputeDriverFunctions(app.description, app.store, a.pointCount, progress, issues);
  ComputeCircuitFunctions(app.description, app.store, a.pointCount, progress, issues);
  app.state.transferFunctionsCurrent = true;
  return !issues.Any();
}

// The sample, followed by the lines of `more`, read as LoadSystem does.
inline bool LoadSample(App& app, const std::string& more = "", float fMin = 1000.0f,
                       float fMax = 20000.0f, int subintervals = 20) {
  std::string text;
  for (int k = 1; k <= kSampleLineCount; ++k)
    text += std::string(SampleLine(k).text) + "\n";
  return LoadSystem(app, text + more, fMin, fMax, subintervals);
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_
