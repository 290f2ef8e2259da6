// The built-in sample or another data file read and computed into an
// application object, on a grid of our choosing, for the screen tests and
// the benchmarks.
#ifndef ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_
#define ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_

#include <string>

#include "core/description/sample_data.h"
#include "core/engine/design.h"
#include "support/computed_system.h"
#include "tui/ui/app.h"

namespace zephon {

// Reads the data file `text` into app (grid fMin..fMax, LOG, `subintervals`)
// and computes its transfer functions through the engine; true when it read
// valid and computed without meeting anything. Measured files are taken
// relative to directory.
inline bool LoadSystem(App& app, const std::string& text, float fMin, float fMax,
                       int subintervals, const std::string& directory = "") {
  app.settings.analysis = LogGrid(fMin, fMax, subintervals);
  app.design.SetAnalysis(app.settings.analysis);
  const ReadResult read = app.design.ReadText(text, "DEMO.DAT", directory);
  if (!read.errors.empty() || !app.design.Description().dataValid()) return false;
  const ComputationIssues issues = app.design.Compute();
  app.state.transferFunctionsCurrent = true;
  return !issues.Any();
}

// The sample, followed by the lines of `more`, read as LoadSystem does.
inline bool LoadSample(App& app, const std::string& more = "", float fMin = 1000.0f,
                       float fMax = 20000.0f, int subintervals = 20) {
  return LoadSystem(app, SampleText() + more, fMin, fMax, subintervals);
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_SAMPLE_SYSTEM_H_
