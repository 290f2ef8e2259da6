// The steps a design session (design.h) is made of, over a description, a
// grid and a response store held apart: read a data file into a
// description, compute its responses over a frequency grid, and optimise
// its VARIABLE components. The front ends go through Design; the core's
// tests and the benchmarks, which build these pieces in code, use the steps
// themselves, so each number still has one road.
//
// Progress and reading messages reach the caller through ReadingReport,
// ComputationProgress and OptimiserProgress; the null implementations
// (SilentProgress, the ReadingReport base) show nothing.
#ifndef ZEPHON_ENGINE_ENGINE_H_
#define ZEPHON_ENGINE_ENGINE_H_

#include <memory>
#include <string>

#include "core/base/frequency_grid.h"
#include "core/base/settings.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/description/reading_report.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/engine/objective_kind.h"
#include "core/models/computation_progress.h"
#include "core/models/minimum_phase.h"
#include "core/optimiser/constrained_optimiser.h"
#include "core/optimiser/optimiser.h"

namespace zephon {

// A description with the grid it is analysed on and the results.
struct EngineSystem {
  SystemDescription description;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> results = std::make_unique<ResponseStore>();
  // Kept for every computation of the system, whatever file it reads next.
  std::unique_ptr<MinimumPhaseTransforms> transforms =
      std::make_unique<MinimumPhaseTransforms>();
};

struct ReadStatus {
  bool opened = false;    // the file could be opened (the sample always can)
  std::string openError;  // the system's reason when it could not
  ReadOutcome outcome;

  // Read without errors and found valid: ready to compute.
  bool Usable() const {
    return opened && outcome.errorCount == 0 && outcome.checked &&
           outcome.invalidCount == 0;
  }
};

// The grid of the settings, with a flat weighting until the target functions
// compute it.
void PrepareGrid(EngineSystem& system, const AnalysisSettings& analysis);

// The same for a grid built otherwise (MakeOctaveGrid, or settings whose
// pointCount goes past the saved settings' limit, up to kMaxGridPoints): the
// results are sized for it.
void UseGrid(EngineSystem& system, FrequencyGrid grid);

// Reads source into the description (which is cleared first) as the reader
// does; sourceName is the file as the user knows it and directory the folder
// that measurement files are named relative to.
ReadOutcome ReadSystem(SystemDescription& description, const FrequencyGrid& grid,
                       ResponseStore& results, LineSource& source,
                       const std::string& sourceName, const std::string& directory,
                       ReadingReport& report);

// Opens path and reads it; the empty path reads the built-in sample. A file
// that cannot be opened leaves the description as it was. When text is
// given it receives the bytes that were read (the sample's text for the
// sample), for a caller that rewrites the file.
ReadStatus ReadSystemFile(EngineSystem& system, const std::string& path,
                          ReadingReport& report, std::string* text = nullptr);

// The whole chain: driver impedance and sound pressure, target and
// weighting, geometry, then the circuit when there is one. What the
// computation met is added to issues; transforms as ComputeDriverFunctions
// takes them. Reading and computing size results for grid first.
void ComputeResponses(const SystemDescription& description, const FrequencyGrid& grid,
                      ResponseStore& results, ComputationProgress& progress,
                      ComputationIssues& issues,
                      MinimumPhaseTransforms* transforms = nullptr);
ComputationIssues ComputeResponses(EngineSystem& system, ComputationProgress& progress);

// The circuit step alone, when there is a circuit (after an optimisation or
// a new geometry).
void ComputeCircuitResponses(const SystemDescription& description,
                             const FrequencyGrid& grid, ResponseStore& results,
                             ComputationProgress& progress, ComputationIssues& issues);

// A run needs a circuit the solver can index, at least one VARIABLE
// component, at least two frequency points and no fewer points than
// variables, and for sound pressure at the observation points an active
// listening point.
bool OptimisationPossible(const SystemDescription& description, const FrequencyGrid& grid,
                          ObjectiveKind kind);

// The target of a run: the allowed sound-pressure error in dB, or the
// allowed impedance error in per cent as a level, 20 log10(1 + e / 100).
float OptimisationTarget(const AnalysisSettings& analysis, ObjectiveKind kind);

// Optimises the VARIABLE components of description (OptimisationPossible
// must hold) against the results' targets; the best values found are left
// in the components (a value at a clamp of the variables as the data file
// writes it). The circuit results are not recomputed. A curve of the
// CTA-2034-A set stands at spinDistanceM (0: the data's CTA distance).
OptimiseResult OptimiseComponents(SystemDescription& description,
                                  const FrequencyGrid& grid, const ResponseStore& results,
                                  const AnalysisSettings& analysis, ObjectiveKind kind,
                                  OptimiserProgress& progress, double spinDistanceM = 0.0);

// The kind of a sound-pressure run as the data's CTA line names it.
ObjectiveKind SplObjectiveOf(const SystemDescription& description);

// The same run under the description's CONSTRAINTS module (present):
// ranges, BAND, ZMIN and STARTS as constrained_optimiser.h runs them, with
// the run's target and iteration limit from analysis.
ConstrainedResult OptimiseConstrainedComponents(SystemDescription& description,
                                                const FrequencyGrid& grid,
                                                const ResponseStore& results,
                                                const AnalysisSettings& analysis,
                                                ObjectiveKind kind,
                                                OptimiserProgress& progress,
                                                double spinDistanceM = 0.0);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_ENGINE_H_
