/*
 * Keeps one data file's settings, description, grid and results in a hidden State and hands the
 * engine the parts each call needs. The constructor prepares the grid, a read fills the
 * description and collects the messages, Compute works out the responses, and Extract takes its
 * series from the results. Both optimisations work on the same State and then recompute the
 * circuit responses, so that a later Extract follows the new component values.
 */
#include "cli/loaded_system.h"

#include <algorithm>

#include "core/engine/engine.h"

namespace zephon {
namespace {

// Keeps every message with its line instead of drawing it.
class CollectingReport : public ReadingReport {
 public:
  // Holds a reference, so the ReadResult must outlive the report; both readers declare it first.
  explicit CollectingReport(ReadResult& result) : result_(result) {}
  void Error(int, const std::string& message, int lineNumber) override {
    result_.errors.push_back({lineNumber, message});
  }
  void NoModuleHelp() override {
    result_.errors.push_back(
        {0,
         "a module heading (CIRCUIT, TARGET, WEIGHTING, DRIVER, EXPERIMENTAL SPL, "
         "EXPERIMENTAL IMPEDANCE, TARGET IMPEDANCE) must come before any submodule"});
  }
  void InvalidAt(int, const std::string& message, int lineNumber) override {
    result_.findings.push_back({lineNumber, message});
  }

 private:
  ReadResult& result_;
};

}  // namespace

struct LoadedSystem::State {
  AnalysisSettings analysis;
  EngineSystem system;
  std::string sourceText;
};

LoadedSystem::LoadedSystem(const AnalysisSettings& analysis)
    : state_(std::make_unique<State>()) {
  state_->analysis = analysis;
  PrepareGrid(state_->system, analysis);
}

// Defined here, where State is complete: the header only declares it, and the unique_ptr could not
// delete it there.
LoadedSystem::~LoadedSystem() = default;

namespace {

ReadResult Finish(const ReadStatus& status, ReadResult result,
                  const SystemDescription& description) {
  result.opened = status.opened;
  result.openError = status.openError;
  // A reading without errors is not enough: with no circuit there is nothing to compute, and
  // usable stays false.
  result.usable = status.Usable() && description.circuitPresent;
  return result;
}

}  // namespace

ReadResult LoadedSystem::Read(const std::string& path) {
  ReadResult result;
  CollectingReport report(result);
  const ReadStatus status =
      ReadSystemFile(state_->system, path, report, &state_->sourceText);
  return Finish(status, result, state_->system.description);
}

const std::string& LoadedSystem::SourceText() const { return state_->sourceText; }

ReadResult LoadedSystem::ReadText(std::string_view text, const std::string& name,
                                  const std::string& directory) {
  ReadResult result;
  CollectingReport report(result);
  TextLineSource source(text, kDataLineLength);
  EngineSystem& s = state_->system;
  ReadStatus status;
  // No file is opened here, so the status is set by hand and Finish can treat both readings alike.
  // sourceText is not touched: SourceText still gives the bytes of the last Read.
  status.opened = true;
  status.outcome =
      ReadSystem(s.description, s.grid, *s.results, source, name, directory, report);
  return Finish(status, result, s.description);
}

ComputationIssues LoadedSystem::Compute() {
  SilentProgress progress;
  return ComputeResponses(state_->system, progress);
}

bool LoadedSystem::OptimisationPossible(ObjectiveKind objective) const {
  // The qualifier is needed: inside the class the plain name finds this one-argument member and
  // not the free function.
  return zephon::OptimisationPossible(state_->system.description, state_->system.grid,
                                      objective);
}

void LoadedSystem::SetOptimiserLimits(const AnalysisSettings& limits) {
  AnalysisSettings& analysis = state_->analysis;
  // Only the three limits are copied. The grid was prepared from the settings given to the
  // constructor, so taking over the rest would leave Analysis() at odds with it.
  analysis.maxIterations = limits.maxIterations;
  analysis.allowableSplError = limits.allowableSplError;
  analysis.allowableImpedanceError = limits.allowableImpedanceError;
}

float LoadedSystem::OptimiseTarget(ObjectiveKind objective) const {
  return OptimisationTarget(state_->analysis, objective);
}

OptimiseResult LoadedSystem::Optimise(ObjectiveKind objective,
                                      OptimiserProgress& progress) {
  EngineSystem& s = state_->system;
  const OptimiseResult result = OptimiseComponents(s.description, s.grid, *s.results,
                                                   state_->analysis, objective, progress);
  SilentProgress silent;
  ComputationIssues issues;
  ComputeCircuitResponses(s.description, s.grid, *s.results, silent, issues);
  return result;
}

ConstrainedResult LoadedSystem::OptimiseConstrained(ObjectiveKind objective,
                                                    OptimiserProgress& progress) {
  EngineSystem& s = state_->system;
  const ConstrainedResult result = OptimiseConstrainedComponents(
      s.description, s.grid, *s.results, state_->analysis, objective, progress);
  SilentProgress silent;
  ComputationIssues issues;
  ComputeCircuitResponses(s.description, s.grid, *s.results, silent, issues);
  return result;
}

const SystemDescription& LoadedSystem::Description() const {
  return state_->system.description;
}

const AnalysisSettings& LoadedSystem::Analysis() const { return state_->analysis; }

int LoadedSystem::PointCount() const {
  // A negative count becomes 0, so a loop from 1 to PointCount() does nothing; one above
  // kMaxFrequencyPoints is cut to that limit.
  return std::clamp<int>(state_->system.grid.count, 0, kMaxFrequencyPoints);
}

float LoadedSystem::Frequency(int point) const {
  return state_->system.grid.frequency[point];
}

float LoadedSystem::ExperimentalFrequency(int index) const {
  return state_->system.results->experimentalFrequency[index];
}

// The number follows from the description and so changes with the file read: by the 4N+8 of the
// help text, two branches end at 16.
int LoadedSystem::LastFunctionNumber() const { return LastFunction(Description()); }

DecodedFunction LoadedSystem::Decode(int k) const {
  return DecodeFunction(Description(), k);
}

void LoadedSystem::Extract(const FunctionSelection& selection, int ordinal, int k,
                           ExtractedSeries& series) const {
  ExtractFunction(state_->system.description, state_->system.grid,
                  *state_->system.results, selection, 0, ordinal, k, series);
}

}  // namespace zephon
