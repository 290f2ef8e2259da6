// A data file read and computed through the engine as the program does at
// start-up, on the default grid or on one of the test's choosing. This is the
// one fixture for "read the sample and compute"; it links no console.
#ifndef ZEPHON_TESTS_SUPPORT_COMPUTED_SYSTEM_H_
#define ZEPHON_TESTS_SUPPORT_COMPUTED_SYSTEM_H_

#include <memory>
#include <string>

#include "core/base/settings.h"
#include "core/description/line_source.h"
#include "core/description/reading_report.h"
#include "core/description/sample_data.h"
#include "core/engine/engine.h"

namespace zephon {

struct ComputedSystem : EngineSystem {
  AnalysisSettings analysis;  // the settings the grid was built from
  ReadOutcome outcome;
  ComputationIssues issues;
  bool circuitSolved = false;  // the solver could index the circuit

  // Read without errors and valid, so the responses were computed.
  bool Valid() const { return outcome.errorCount == 0 && description.dataValid(); }
  int Points() const { return grid.count; }
};

// The default analysis settings: 20 Hz to 20 kHz, 49 LOG subintervals.
AnalysisSettings DefaultAnalysis();
// fMin to fMax in `subintervals` LOG steps.
AnalysisSettings LogGrid(float fMin, float fMax, int subintervals);

// Reads source on the grid of `analysis` and, when it is valid, computes
// every response. report (when given) sees the reading.
std::unique_ptr<ComputedSystem> ComputeSystem(LineSource& source,
                                              const AnalysisSettings& analysis,
                                              ReadingReport* report = nullptr);
std::unique_ptr<ComputedSystem> ComputeSystem(const std::string& text,
                                              const AnalysisSettings& analysis);
// The built-in sample.
std::unique_ptr<ComputedSystem> ComputeSample(
    const AnalysisSettings& analysis = DefaultAnalysis());

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_COMPUTED_SYSTEM_H_
