// One design session: a data file read into a description, analysed over
// the frequency grid of its settings, its responses computed and its
// VARIABLE components optimised, its functions listed and extracted by name
// or number, and its source text written back with the optimised values.
// Every front end (the full-screen program, the command line, the tests)
// reaches the computing core through this class, so each number has one
// road.
//
// Progress reaches the caller through ComputationProgress and
// OptimiserProgress (whose StopRequested cancels a run); a ReadingReport
// given to a reading sees the reading as it happens, besides the messages
// that the reading returns.
//
// Frequencies in Hz, levels in dB, impedances in ohms, phases in degrees,
// coordinates in metres.
#ifndef ZEPHON_ENGINE_DESIGN_H_
#define ZEPHON_ENGINE_DESIGN_H_

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/e_series.h"
#include "core/base/settings.h"
#include "core/circuit/part_stresses.h"
#include "core/circuit/spl_sensitivities.h"
#include "core/circuit/tolerance_bands.h"
#include "core/description/reading_report.h"
#include "core/description/system_description.h"
#include "core/engine/function_catalogue.h"
#include "core/engine/objective_kind.h"
#include "core/models/computation_progress.h"
#include "core/optimiser/constrained_optimiser.h"
#include "core/optimiser/optimiser.h"
#include "core/responses/function_extraction.h"
#include "core/responses/cta2034_set.h"
#include "core/responses/function_selection.h"
#include "core/responses/preference_rating.h"

namespace zephon {

// A message of the reader or the validity check; lineNumber 0 when it
// concerns no one line. file is the data file as the user knows it.
struct FileMessage {
  std::string file;
  int lineNumber = 0;
  std::string message;
};

struct ReadResult {
  bool opened = false;
  std::string openError;              // the system's reason when the file did not open
  std::vector<FileMessage> errors;    // reading errors, in file order
  std::vector<FileMessage> findings;  // validity findings (none after errors)
  std::vector<FileMessage> notes;     // what the reader noticed that is no error
  bool usable = false;  // read without errors, valid, with a circuit to compute
};

class Design {
 public:
  // The grid of analysis, with a flat weighting until the target functions
  // compute it; no description yet.
  explicit Design(const AnalysisSettings& analysis = {});
  ~Design();
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  // Reading. Each reading clears the description first; a file that cannot
  // be opened leaves the description as it was. observer, when given, sees
  // the reading as it goes.
  //
  // Reads path with the validity check; "" reads the built-in sample, under
  // the name SampleName().
  ReadResult Read(const std::string& path, ReadingReport* observer = nullptr);
  // Reads text, the content of the data file name in directory (which ends
  // in '/' or is empty; measurement files are named relative to it).
  ReadResult ReadText(std::string_view text, const std::string& name,
                      const std::string& directory, ReadingReport* observer = nullptr);
  // The bytes the last reading read: the data file as it stands, or the
  // sample's text.
  const std::string& SourceText() const;
  // Forgets the description (nothing read).
  void Clear();
  static std::string_view SampleName();

  // The analysis settings. SetAnalysis builds the grid anew (with a flat
  // weighting: the responses are to be computed again);
  // SetOptimiserLimits takes only the iteration limit and the allowed
  // errors, for the next optimisation.
  void SetAnalysis(const AnalysisSettings& analysis);
  void SetOptimiserLimits(const AnalysisSettings& limits);
  const AnalysisSettings& Analysis() const;
  int PointCount() const;
  float Frequency(int point) const;              // 1..PointCount()
  float ExperimentalFrequency(int index) const;  // 1..kMaxExperimentalPoints
  // The same as arrays indexed as above (slot 0 unused).
  std::span<const float> Frequencies() const;
  std::span<const float> ExperimentalFrequencies() const;

  // Computing. Compute runs the whole chain: driver impedance and sound
  // pressure, target and weighting, geometry, then the circuit when there
  // is one. The others rerun what depends on what changed. Each returns the
  // conditions the computation met.
  ComputationIssues Compute(ComputationProgress& progress);
  ComputationIssues Compute();
  ComputationIssues RecomputeCircuit(ComputationProgress& progress);
  // Moves the listening position and recomputes geometry and circuit.
  ComputationIssues MoveTarget(float x, float y, float z, ComputationProgress& progress);
  // The TARGET SEN entry that SetTargetSensitivity edits (the last one of
  // the file), or null when there is none.
  const SenEntry* TargetSensitivity() const;
  // Gives that entry value (in its own unit) and recomputes the target
  // functions; nothing happens without the entry.
  ComputationIssues SetTargetSensitivity(float value, ComputationProgress& progress);

  // Optimising. A run needs a circuit the solver can index, at least one
  // VARIABLE component, at least two frequency points and no fewer points
  // than variables, and for sound pressure an active listening point.
  bool OptimisationPossible(ObjectiveKind objective) const;
  // The sound-pressure objective the data name: a curve of TARGET's CTA
  // line, else the observation points (ObjectiveKind::Spl).
  ObjectiveKind DataSplObjective() const;
  // The target of a run: the allowed sound-pressure error in dB, or the
  // allowed impedance error in per cent as a level, 20 log10(1 + e / 100).
  float OptimiseTarget(ObjectiveKind objective) const;
  // Optimises the VARIABLE components from their present values (the run
  // stops when progress asks it to) and leaves the best values found in the
  // description; RecomputeCircuit then brings the responses up to date.
  // OptimisationPossible must hold.
  OptimiseResult Optimise(ObjectiveKind objective, OptimiserProgress& progress);
  // The same under the description's CONSTRAINTS module (present): ranges,
  // BAND, ZMIN and STARTS as constrained_optimiser.h runs them, with the
  // limits SetOptimiserLimits gave.
  ConstrainedResult OptimiseConstrained(ObjectiveKind objective,
                                        OptimiserProgress& progress);

  // Buildable results, from the computed responses (Compute first) of a
  // usable description. What each part must stand at volts rms of a sine
  // at every grid frequency (part_stresses.h):
  NetworkStresses PartStresses(double volts) const;
  // Each part's first-order effect on the total SPL, dB per 1 % of its
  // value at every grid point (spl_sensitivities.h):
  SplSensitivities Sensitivities() const;
  // The 5th, 50th and 95th percentiles of the total SPL over draws >= 1
  // Monte Carlo draws of the parts within their tolerances
  // (tolerance_bands.h):
  ToleranceBands Tolerances(const PartTolerances& tolerances, int draws,
                            uint64_t seed) const;
  // The series component (1..count) lies on: for a VARIABLE one the series
  // SERIES names for its kind when its value is on it, else the first of
  // E6, E12, E24, E48, E96 that has its value; none when no series has it.
  std::optional<ESeries> SeriesOf(int component) const;

  // The CTA-2034-A set (spin_directions.h) at the distance of the data's
  // CTA line (2 m without one), or at the distance SetSpinDistance gave,
  // which outlasts a new reading; 0 returns to the data's.
  void SetSpinDistance(double distanceM);
  double SpinDistance() const;
  // The set's curves over the grid, in dB; needs Compute first.
  SpinCurves SpinSet() const;
  // The preference rating (preference_rating.h) of the set computed on the
  // rating's own grid, whatever the analysis grid: the responses are
  // computed there, and then again on the analysis grid. Needs a usable
  // reading.
  PreferenceRating Rate();

  // The functions of the present description, in the order of the listing
  // (entry i has number i + 1).
  std::vector<FunctionEntry> Functions() const;
  int LastFunctionNumber() const;
  FunctionEntry Function(int number) const;  // 1..LastFunctionNumber()
  // The function of a listing number ("7") or of a name ("total-spl"), if
  // these data have it.
  std::optional<FunctionEntry> FindFunction(std::string_view numberOrName) const;
  // Every point of a function. ordinal and the selection's flags choose the
  // observation point of a widened selection (WidenSelection). A curve of
  // the set has no phase (kNoPhase).
  ExtractedSeries Extract(const FunctionEntry& function) const;
  ExtractedSeries Extract(const FunctionEntry& function,
                          const FunctionSelection& selection, int ordinal) const;
  // A lone choice widened to one entry per observation point, as the
  // selection screen widens it.
  void Widen(FunctionSelection& selection) const;

  // The source text with the optimised values written into the VARIABLE
  // components' lines (see circuit_update.h); false with a message when it
  // cannot be written back.
  bool UpdatedSourceText(std::string& updated, std::string& error) const;

  // The description as read (and as optimised or edited since).
  const SystemDescription& Description() const;
  // The title block, which the screen dump lets the user edit.
  TitleBlock& Title();

 private:
  friend struct DesignInternals;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zephon

#endif  // ZEPHON_ENGINE_DESIGN_H_
