/*
 * Runs a design's steps over a description, a grid and a response store that the caller keeps
 * apart; the EngineSystem versions unpack the system and call the same steps. Setting a grid,
 * reading and computing each size the store to the grid's point count before filling it. The
 * optimisers take the store as read-only and use the weighting it already holds, so the responses
 * have to be computed before a run. A run changes component values in the description only, so the
 * circuit step has to follow it before the circuit's curves match again.
 */
#include "core/engine/engine.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/base/complex_arithmetic.h"
#include "core/base/path_helpers.h"
#include "core/circuit/circuit_functions.h"
#include "core/circuit/network_solver.h"
#include "core/description/sample_data.h"
#include "core/engine/spin_directions.h"
#include "core/models/driver_functions.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/circuit_variables.h"

namespace zephon {
namespace {}  // namespace

void PrepareGrid(EngineSystem& system, const AnalysisSettings& analysis) {
  UseGrid(system, MakeFrequencyGrid(analysis));
}

void UseGrid(EngineSystem& system, FrequencyGrid grid) {
  // The grid is moved in first because the parameter is empty of meaning afterwards: the sizing
  // and the weighting both have to read system.grid.
  system.grid = std::move(grid);
  system.results->HoldPoints(system.grid.count);
  ResetWeighting(system.grid, system.results->weighting);
}

ReadOutcome ReadSystem(SystemDescription& description, const FrequencyGrid& grid,
                       ResponseStore& results, LineSource& source,
                       const std::string& sourceName, const std::string& directory,
                       ReadingReport& report) {
  results.HoldPoints(grid.count);
  const ReadRequest request{sourceName, directory, grid.count};
  return ReadDataFile(description, results, source, request, report, BandOf(grid));
}

ReadStatus ReadSystemFile(EngineSystem& system, const std::string& path,
                          ReadingReport& report, std::string* text) {
  ReadStatus status;
  if (path.empty()) {
    // The sample has no folder, so its directory is passed as an empty string, and its name stands
    // in for the path in messages.
    if (text != nullptr) *text = SampleText();
    SampleLineSource sample;
    status.opened = true;
    status.outcome = ReadSystem(system.description, system.grid, *system.results, sample,
                                std::string(kSampleName), "", report);
    return status;
  }
  FileLineSource file;
  if (!file.Open(path)) {
    // Returning before ReadSystem is what keeps the old description: opened stays false, outcome
    // keeps its defaults and text is not written.
    status.openError = file.ErrorText();
    return status;
  }
  status.opened = true;
  // The text is handed over before the reading, so a caller has it even when the outcome counts
  // errors; Usable() tells whether the description can be computed.
  if (text != nullptr) *text = file.Contents();
  status.outcome = ReadSystem(system.description, system.grid, *system.results, file,
                              path, DirectoryOf(path), report);
  return status;
}

void ComputeResponses(const SystemDescription& description, const FrequencyGrid& grid,
                      ResponseStore& results, ComputationProgress& progress,
                      ComputationIssues& issues, MinimumPhaseTransforms* transforms) {
  results.HoldPoints(grid.count);
  // The driver step comes first since the circuit step works from the driver results in the same
  // store. Both add to the same issues, so one list covers the whole chain.
  ComputeDriverFunctions(description, grid, results, progress, issues, transforms);
  ComputeCircuitResponses(description, grid, results, progress, issues);
}

ComputationIssues ComputeResponses(EngineSystem& system, ComputationProgress& progress) {
  ComputationIssues issues;
  ComputeResponses(system.description, system.grid, *system.results, progress, issues,
                   system.transforms.get());
  return issues;
}

void ComputeCircuitResponses(const SystemDescription& description,
                             const FrequencyGrid& grid, ResponseStore& results,
                             ComputationProgress& progress, ComputationIssues& issues) {
  // Sized here as well, because this step is also called on its own; without a circuit, sizing is
  // all it does.
  results.HoldPoints(grid.count);
  if (description.circuitPresent) {
    ComputeCircuitFunctions(description, grid, results, progress, issues);
  }
}

bool OptimisationPossible(const SystemDescription& description, const FrequencyGrid& grid,
                          ObjectiveKind kind) {
  const int variables = description.variableCount;
  const int points = grid.count;
  // Only a run on the observation points needs an active one; impedance and the two curve kinds
  // pass without. With 5 variables the grid needs at least 5 points, while a single variable still
  // needs 2. The circuit is tested for presence before its shape is looked at.
  if (kind == ObjectiveKind::Spl && description.activePointCount < 1) return false;
  return description.circuitPresent && NetworkShapeValid(description) && variables >= 1 &&
         points >= 2 && points >= variables && points <= kMaxGridPoints;
}

float OptimisationTarget(const AnalysisSettings& analysis, ObjectiveKind kind) {
  if (kind != ObjectiveKind::Impedance) return analysis.allowableSplError;
  // An allowed error of 10 per cent becomes the ratio 1.1, about 0.83 dB, so that impedance
  // targets are on the same decibel scale as the sound-pressure ones; 0 per cent gives 0 dB.
  return ToDecibels(analysis.allowableImpedanceError / 100.0f + 1.0f);
}

namespace {

// The forms of the CTA-2034-A curve a run of kind fits.
DirectionalForms RunCurveForms(const SystemDescription& description,
                               const FrequencyGrid& grid, const ResponseStore& results,
                               ObjectiveKind kind, double spinDistanceM) {
  // Zero or a negative distance falls back to the one in the description. Any kind but
  // ListeningWindow selects the in-room curve below, so callers must rule out Spl and Impedance
  // first.
  const double distance =
      spinDistanceM > 0.0 ? spinDistanceM : double{description.spinDistance};
  const SpinCurve curve = kind == ObjectiveKind::ListeningWindow
                              ? SpinCurve::kListeningWindow
                              : SpinCurve::kPredictedInRoom;
  return CurveForms(ComputeSpinForms(description, grid, results, distance), curve);
}

bool FitsCurve(ObjectiveKind kind) {
  return kind == ObjectiveKind::ListeningWindow || kind == ObjectiveKind::PredictedInRoom;
}

}  // namespace

OptimiseResult OptimiseComponents(SystemDescription& description,
                                  const FrequencyGrid& grid, const ResponseStore& results,
                                  const AnalysisSettings& analysis, ObjectiveKind kind,
                                  OptimiserProgress& progress, double spinDistanceM) {
  std::unique_ptr<Objective> objective;
  if (kind == ObjectiveKind::Spl) {
    objective =
        std::make_unique<SplObjective>(description, grid, results, results.weighting);
  } else if (kind == ObjectiveKind::Impedance) {
    objective = std::make_unique<ImpedanceObjective>(description, grid, results);
  } else {
    // The two curve kinds end up here. Their forms are worked out once, from the results as they
    // stand before the run, and handed to the objective.
    objective = std::make_unique<DirectionalCurveObjective>(
        description, grid, results, results.weighting,
        RunCurveForms(description, grid, results, kind, spinDistanceM));
  }
  // A limit of zero or less is raised to 1, so the optimiser is always given at least one
  // iteration.
  const OptimiseOptions options{description.variableCount, grid.count,
                                OptimisationTarget(analysis, kind),
                                std::max<int>(analysis.maxIterations, 1)};
  const OptimiseResult result = Optimise(*objective, progress, options);
  // Settling has to wait until the optimiser has left its best values in the description; it
  // alters the components, not the result already taken.
  SettleClampedValues(description);
  return result;
}

ConstrainedResult OptimiseConstrainedComponents(SystemDescription& description,
                                                const FrequencyGrid& grid,
                                                const ResponseStore& results,
                                                const AnalysisSettings& analysis,
                                                ObjectiveKind kind,
                                                OptimiserProgress& progress,
                                                double spinDistanceM) {
  ConstrainedOptions options;
  options.impedance = kind == ObjectiveKind::Impedance;
  // Declared outside the branch because options.curve only points at it: the forms must live until
  // OptimiseConstrained returns. For the other kinds the pointer keeps its default.
  DirectionalForms forms;
  if (FitsCurve(kind)) {
    forms = RunCurveForms(description, grid, results, kind, spinDistanceM);
    options.curve = &forms;
  }
  options.target = OptimisationTarget(analysis, kind);
  options.maxIterations = std::max<int>(analysis.maxIterations, 1);
  return OptimiseConstrained(description, grid, results, results.weighting, options,
                             progress);
}

// Impedance is never returned, so a caller wanting an impedance run has to choose that kind
// itself. The observation points leave the switch and share the final return.
ObjectiveKind SplObjectiveOf(const SystemDescription& description) {
  switch (description.curveObjective) {
    case ObjectiveCurve::ListeningWindow:
      return ObjectiveKind::ListeningWindow;
    case ObjectiveCurve::PredictedInRoom:
      return ObjectiveKind::PredictedInRoom;
    case ObjectiveCurve::ObservationPoints:
      break;
  }
  return ObjectiveKind::Spl;
}

}  // namespace zephon
