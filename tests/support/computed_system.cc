/*
 * Builds computed systems for tests from text, the built-in sample or another line source. The
 * text and sample versions wrap their input in a line source and pass it to the first
 * ComputeSystem, which prepares the grid, reads, and computes responses only after a valid
 * reading.
 */
#include "support/computed_system.h"

#include "core/circuit/network_solver.h"
#include "core/description/sample_data.h"

namespace zephon {

AnalysisSettings DefaultAnalysis() {
  Settings settings;
  ProgramState state;
  ApplyDefaultSettings(settings, state);
  return settings.analysis;
}

AnalysisSettings LogGrid(float fMin, float fMax, int subintervals) {
  AnalysisSettings a = DefaultAnalysis();
  a.fMin = fMin;
  a.fMax = fMax;
  a.scale = "LOG";
  a.subintervals = static_cast<int16_t>(subintervals);
  // Both ends of the range are points, so 49 subintervals need 50.
  a.pointCount = static_cast<int16_t>(subintervals + 1);
  return a;
}

std::unique_ptr<ComputedSystem> ComputeSystem(LineSource& source,
                                              const AnalysisSettings& analysis,
                                              ReadingReport* report) {
  auto system = std::make_unique<ComputedSystem>();
  system->analysis = analysis;
  PrepareGrid(*system, analysis);
  ReadingReport silent;
  system->outcome =
      ReadSystem(system->description, system->grid, *system->results, source, "TEST.DAT",
                 "", report != nullptr ? *report : silent);
  // After a failed reading the caller still gets the system, with outcome to inspect,
  // circuitSolved false and no responses computed.
  if (!system->Valid()) return system;
  SilentProgress progress;
  ComputeResponses(system->description, system->grid, *system->results, progress,
                   system->issues);
  system->circuitSolved = NetworkShapeValid(system->description);
  return system;
}

std::unique_ptr<ComputedSystem> ComputeSystem(const std::string& text,
                                              const AnalysisSettings& analysis) {
  TextLineSource source(text);
  return ComputeSystem(source, analysis);
}

std::unique_ptr<ComputedSystem> ComputeSample(const AnalysisSettings& analysis) {
  SampleLineSource source;
  return ComputeSystem(source, analysis);
}

}  // namespace zephon
