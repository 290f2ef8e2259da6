/*
 * Keeps one session's description, grid, results, settings and source text together and hands them
 * to the functions that read, compute, optimise and extract. A reading fills the description and
 * the source text; a computation then fills the result store from the description and the grid,
 * and the spin curves, tolerances and extractions draw on that store. Order therefore matters:
 * read, compute, then ask for results, and compute again after the grid or a component value
 * changes. Messages of a reading pass through a collector that records them for the returned
 * result and forwards them to the caller's observer.
 */
#include "core/engine/design.h"

#include <algorithm>

#include "core/description/coordinates.h"
#include "core/description/line_source.h"
#include "core/description/sample_data.h"
#include "core/engine/circuit_update.h"
#include "core/engine/design_internals.h"
#include "core/engine/engine.h"
#include "core/engine/spin_directions.h"
#include "core/models/geometry_corrections.h"
#include "core/models/target_functions.h"

namespace zephon {
namespace {

// Keeps every message with its file and line, and passes each call on to
// the caller's report, which may show the reading as it goes.
class CollectingReport : public ReadingReport {
 public:
  // Only references are kept, so the result, the file name and the observer must outlive the
  // report. Read and ReadText ensure this by declaring it after them, as a local of the call.
  CollectingReport(ReadResult& result, const std::string& file, ReadingReport& observer)
      : result_(result), file_(file), observer_(observer) {}

  void BeginReading(const std::string& sourceName) override {
    observer_.BeginReading(sourceName);
  }
  void LineNumber(int lineNumber) override { observer_.LineNumber(lineNumber); }
  void Error(int errorCount, const std::string& message, int lineNumber) override {
    result_.errors.push_back({file_, lineNumber, message});
    observer_.Error(errorCount, message, lineNumber);
  }
  void Notice(const std::string& message, int lineNumber) override {
    result_.notes.push_back({file_, lineNumber, message});
    observer_.Notice(message, lineNumber);
  }
  void NoModuleHelp() override {
    result_.errors.push_back(
        {file_, 0,
         "a module heading (CIRCUIT, TARGET, WEIGHTING, DRIVER, EXPERIMENTAL SPL, "
         "EXPERIMENTAL IMPEDANCE, TARGET IMPEDANCE) must come before any submodule"});
    observer_.NoModuleHelp();
  }
  void EndReading(int errorCount) override { observer_.EndReading(errorCount); }
  void BeginCheck() override { observer_.BeginCheck(); }
  // Forwarded without being stored; the findings of the result are collected in InvalidAt, which
  // also carries the line.
  void Invalid(int number, const std::string& message) override {
    observer_.Invalid(number, message);
  }
  void InvalidAt(int number, const std::string& message, int lineNumber) override {
    result_.findings.push_back({file_, lineNumber, message});
    observer_.InvalidAt(number, message, lineNumber);
  }
  void EndCheck(int invalidCount) override { observer_.EndCheck(invalidCount); }

 private:
  ReadResult& result_;
  const std::string& file_;
  ReadingReport& observer_;
};

// The TARGET SEN entry edited in place: the list is newest first, so the
// first TARGET entry is the file's last.
template <typename Description>
auto* TargetEntry(Description& description) {
  // The pointer type follows the constness of the description, so one template serves both
  // TargetSensitivity and SetTargetSensitivity. front() is not evaluated inside decltype, so an
  // empty list is not accessed and simply yields null.
  decltype(&description.senEntries.front()) found = nullptr;
  for (auto& entry : description.senEntries) {
    if (entry.module == ModuleKind::Target) {
      found = &entry;
      break;
    }
  }
  return found;
}

// Adds the outcome to a result that already holds the collected messages. It must run after the
// validity check, which may clear circuitPresent: a reading without errors is still not usable
// when no circuit is left.
ReadResult Finished(const ReadStatus& status, ReadResult result,
                    const SystemDescription& description) {
  result.opened = status.opened;
  result.openError = status.openError;
  result.usable = status.Usable() && description.circuitPresent;
  return result;
}

}  // namespace

// What lasts between calls. The spin distance stands outside the description, so clearing that
// does not lose it. sourceText must remain the text the description was read from, because the
// write-back finds each component by its line number there.
struct Design::State {
  AnalysisSettings analysis;
  double spinDistance = 0.0;  // 0: the data's
  EngineSystem system;
  std::string sourceText;
};

Design::Design(const AnalysisSettings& analysis) : state_(std::make_unique<State>()) {
  SetAnalysis(analysis);
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
Design::~Design() = default;

ReadResult Design::Read(const std::string& path, ReadingReport* observer) {
  ReadingReport silent;
  ReadResult result;
  // Messages need a file name even for the built-in sample. The empty path itself still goes to
  // ReadSystemFile, where it selects the sample.
  const std::string file = path.empty() ? std::string(kSampleName) : path;
  CollectingReport report(result, file, observer != nullptr ? *observer : silent);
  const ReadStatus status =
      ReadSystemFile(state_->system, path, report, &state_->sourceText);
  return Finished(status, result, state_->system.description);
}

ReadResult Design::ReadText(std::string_view text, const std::string& name,
                            const std::string& directory, ReadingReport* observer) {
  ReadingReport silent;
  ReadResult result;
  CollectingReport report(result, name, observer != nullptr ? *observer : silent);
  TextLineSource source(text, kDataLineLength);
  EngineSystem& s = state_->system;
  // Copied, so that UpdatedSourceText still works after the caller's text is gone.
  state_->sourceText.assign(text);
  ReadStatus status;
  // There is no file to open, so the outcome of the reading alone decides the status.
  status.opened = true;
  status.outcome =
      ReadSystem(s.description, s.grid, *s.results, source, name, directory, report);
  return Finished(status, result, s.description);
}

const std::string& Design::SourceText() const { return state_->sourceText; }

void Design::Clear() {
  // The qualification is needed: inside the class, plain Clear would name this member. The
  // settings, the grid and the spin distance stay as they are.
  zephon::Clear(state_->system.description);
  state_->sourceText.clear();
}

std::string_view Design::SampleName() { return kSampleName; }

// Replaces all settings, the optimiser limits included, so limits given earlier through
// SetOptimiserLimits must be given again.
void Design::SetAnalysis(const AnalysisSettings& analysis) {
  state_->analysis = analysis;
  PrepareGrid(state_->system, analysis);
}

// Leaves the grid untouched, so responses already computed still match it.
void Design::SetOptimiserLimits(const AnalysisSettings& limits) {
  AnalysisSettings& analysis = state_->analysis;
  analysis.maxIterations = limits.maxIterations;
  analysis.allowableSplError = limits.allowableSplError;
  analysis.allowableImpedanceError = limits.allowableImpedanceError;
}

const AnalysisSettings& Design::Analysis() const { return state_->analysis; }

int Design::PointCount() const {
  return std::clamp<int>(state_->system.grid.count, 0, kMaxGridPoints);
}

float Design::Frequency(int point) const { return state_->system.grid.frequency[point]; }

float Design::ExperimentalFrequency(int index) const {
  return state_->system.results->experimentalFrequency[index];
}

// A view into the grid, not a copy. SetAnalysis and Rate replace the grid, so fetch the span again
// after either.
std::span<const float> Design::Frequencies() const {
  return state_->system.grid.frequency;
}

std::span<const float> Design::ExperimentalFrequencies() const {
  return state_->system.results->experimentalFrequency;
}

ComputationIssues Design::Compute(ComputationProgress& progress) {
  return ComputeResponses(state_->system, progress);
}

ComputationIssues Design::Compute() {
  SilentProgress progress;
  return Compute(progress);
}

// Reruns the circuit step alone on the driver, target and geometry results already in the store,
// so a full Compute must have come before.
ComputationIssues Design::RecomputeCircuit(ComputationProgress& progress) {
  EngineSystem& s = state_->system;
  ComputationIssues issues;
  ComputeCircuitResponses(s.description, s.grid, *s.results, progress, issues);
  return issues;
}

ComputationIssues Design::MoveTarget(float x, float y, float z,
                                     ComputationProgress& progress) {
  EngineSystem& s = state_->system;
  s.description.targetX = x;
  s.description.targetY = y;
  s.description.targetZ = z;
  // Must follow the three coordinates it works from and precede the geometry corrections, which
  // the circuit responses in turn build on.
  SetTargetPoint(s.description);
  ComputationIssues issues;
  ComputeGeometryCorrections(s.description, s.grid, *s.results, progress, issues);
  ComputeCircuitResponses(s.description, s.grid, *s.results, progress, issues);
  return issues;
}

const SenEntry* Design::TargetSensitivity() const {
  return TargetEntry(state_->system.description);
}

ComputationIssues Design::SetTargetSensitivity(float value,
                                               ComputationProgress& progress) {
  ComputationIssues issues;
  EngineSystem& s = state_->system;
  SenEntry* entry = TargetEntry(s.description);
  // The empty issues returned here look the same as those of a smooth recomputation;
  // TargetSensitivity tells beforehand whether an entry exists.
  if (entry == nullptr) return issues;
  entry->value = value;
  ComputeTargetFunctions(s.description, s.grid, *s.results, progress, issues);
  return issues;
}

bool Design::OptimisationPossible(ObjectiveKind objective) const {
  return zephon::OptimisationPossible(state_->system.description, state_->system.grid,
                                      objective);
}

ObjectiveKind Design::DataSplObjective() const {
  return SplObjectiveOf(state_->system.description);
}

float Design::OptimiseTarget(ObjectiveKind objective) const {
  return OptimisationTarget(state_->analysis, objective);
}

// Passing SpinDistance() lets a distance set for the session override the data's, so the run uses
// the same distance as SpinSet.
OptimiseResult Design::Optimise(ObjectiveKind objective, OptimiserProgress& progress) {
  EngineSystem& s = state_->system;
  return OptimiseComponents(s.description, s.grid, *s.results, state_->analysis,
                            objective, progress, SpinDistance());
}

ConstrainedResult Design::OptimiseConstrained(ObjectiveKind objective,
                                              OptimiserProgress& progress) {
  EngineSystem& s = state_->system;
  return OptimiseConstrainedComponents(s.description, s.grid, *s.results, state_->analysis,
                                       objective, progress, SpinDistance());
}

NetworkStresses Design::PartStresses(double volts) const {
  const EngineSystem& s = state_->system;
  return ComputePartStresses(s.description, s.grid, *s.results, volts);
}

SplSensitivities Design::Sensitivities() const {
  const EngineSystem& s = state_->system;
  return ComputeSplSensitivities(s.description, s.grid, *s.results);
}

ToleranceBands Design::Tolerances(const PartTolerances& tolerances, int draws,
                                  uint64_t seed) const {
  const EngineSystem& s = state_->system;
  return ComputeToleranceBands(s.description, s.grid, *s.results, tolerances, draws,
                               seed);
}

std::optional<ESeries> Design::SeriesOf(int component) const {
  const Component& c = Description().components[component - 1];
  // A value lies on a series when its lower and upper neighbours coincide. In E6, 5.6 falls
  // between 4.7 and 6.8, so it is not on it; in E12 both neighbours are 5.6. Zero and negative
  // values are on none.
  const auto on = [&c](ESeries series) {
    const SeriesNeighbours n = ESeriesNeighbours(c.value, series);
    return c.value > 0.0f && n.lower == n.upper;
  };
  const auto& named = Description().constraints.kindSeries[static_cast<int>(c.kind)];
  if (c.variable && named && on(*named)) return named;
  // Tried from coarse to fine, so 4.7 is reported as E6 although E12 and E24 hold it too.
  for (ESeries series :
       {ESeries::E6, ESeries::E12, ESeries::E24, ESeries::E48, ESeries::E96}) {
    if (on(series)) return series;
  }
  return std::nullopt;
}

std::vector<FunctionEntry> Design::Functions() const { return Catalogue(Description()); }

int Design::LastFunctionNumber() const { return LastFunction(Description()); }

FunctionEntry Design::Function(int number) const {
  return CatalogueEntry(Description(), number);
}

std::optional<FunctionEntry> Design::FindFunction(std::string_view numberOrName) const {
  return FindCatalogueEntry(Description(), numberOrName);
}

ExtractedSeries Design::Extract(const FunctionEntry& function) const {
  FunctionSelection selection;
  selection.count = 1;
  // Selection entries count from 1, so the single function goes into slot 1 and is extracted with
  // ordinal 1.
  selection.functions[1] = static_cast<int16_t>(function.number);
  return Extract(function, selection, 1);
}

void Design::SetSpinDistance(double distanceM) { state_->spinDistance = distanceM; }

double Design::SpinDistance() const {
  // Only a distance above zero overrides the data; a negative one falls back just as 0 does.
  return state_->spinDistance > 0.0 ? state_->spinDistance
                                    : double{Description().spinDistance};
}

SpinCurves Design::SpinSet() const {
  const EngineSystem& s = state_->system;
  return ComputeSpinSet(s.description, s.grid, *s.results, SpinDistance());
}

// Borrows the session's grid and store for the rating, then restores them. That costs two full
// computations, and the store ends up holding responses on the analysis grid even if none had been
// computed before.
PreferenceRating Design::Rate() {
  EngineSystem& s = state_->system;
  const std::vector<double> f = RatingFrequencies();
  FrequencyGrid rating;
  rating.count = static_cast<int>(f.size());
  // One slot more than there are frequencies, since grid points count from 1: f[0] goes to
  // frequency[1] and slot 0 stays 0.
  rating.frequency.assign(f.size() + 1, 0.0f);
  for (size_t i = 0; i < f.size(); ++i) rating.frequency[i + 1] = static_cast<float>(f[i]);
  UseGrid(s, std::move(rating));
  SilentProgress progress;
  ComputeResponses(s, progress);
  // The curves must be taken before the grid is restored, because the second computation
  // overwrites the responses they come from.
  const SpinCurves curves =
      ComputeSpinCurves(ComputeSpinPowers(s.description, s.grid, *s.results, SpinDistance()));
  PrepareGrid(s, state_->analysis);
  ComputeResponses(s, progress);
  return RatePreference({curves.onAxis, curves.listeningWindow, curves.soundPower,
                         curves.predictedInRoom});
}

namespace {

const std::vector<double>& SpinCurveOf(const SpinCurves& curves, int index) {
  // The function's index picks by position, so this order must agree with the catalogue's. The
  // index runs from 0 to kSpinCurveFunctions - 1 and is not checked. The returned reference points
  // into curves, which must outlive it.
  const std::vector<double>* inOrder[kSpinCurveFunctions] = {
      &curves.onAxis,          &curves.listeningWindow,    &curves.earlyReflections,
      &curves.soundPower,      &curves.earlyReflectionsDi, &curves.soundPowerDi,
      &curves.predictedInRoom};
  return *inOrder[index];
}

}  // namespace

ExtractedSeries Design::Extract(const FunctionEntry& function,
                                const FunctionSelection& selection, int ordinal) const {
  ExtractedSeries series;
  // Spin curves are not taken through ExtractFunction; selection and ordinal play no part for
  // them. Each call computes the whole set again, so extracting several curves repeats that work.
  if (function.kind == FunctionKind::SpinCurve) {
    const SpinCurves curves = SpinSet();
    const std::vector<double>& curve = SpinCurveOf(curves, function.index);
    // Room is made before the loop writes points 1 to n; curve[0] becomes value[1].
    series.HoldPoints(static_cast<int>(curve.size()));
    series.pointCount = static_cast<int16_t>(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
      series.value[i + 1] = static_cast<float>(curve[i]);
      series.phase[i + 1] = kNoPhase;
    }
    return series;
  }
  ExtractFunction(state_->system.description, state_->system.grid,
                  *state_->system.results, selection, 0, ordinal, function.number,
                  series);
  return series;
}

void Design::Widen(FunctionSelection& selection) const {
  WidenSelection(Description(), selection);
}

// The stored text stays as read, so every call starts from the original lines and replacements do
// not pile up. Use updated only when the call returns true.
bool Design::UpdatedSourceText(std::string& updated, std::string& error) const {
  return UpdateCircuitValues(state_->sourceText, Description(), updated, error);
}

const SystemDescription& Design::Description() const {
  return state_->system.description;
}

// Gives direct write access to the session's state. A change made this way recomputes nothing, so
// the caller must run the computation that depends on it.
SystemDescription& DesignInternals::Description(Design& design) {
  return design.state_->system.description;
}

FrequencyGrid& DesignInternals::Grid(Design& design) {
  return design.state_->system.grid;
}

ResponseStore& DesignInternals::Store(Design& design) {
  return *design.state_->system.results;
}

const FrequencyGrid& DesignInternals::Grid(const Design& design) {
  return design.state_->system.grid;
}

const ResponseStore& DesignInternals::Store(const Design& design) {
  return *design.state_->system.results;
}

// Refers into the description itself: an edit takes effect at once, and the next reading clears
// it.
TitleBlock& Design::Title() { return state_->system.description.title; }

}  // namespace zephon
