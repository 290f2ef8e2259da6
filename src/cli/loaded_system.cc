#include "cli/loaded_system.h"

#include <algorithm>

#include "base/complex_arithmetic.h"
#include "base/frequency_grid.h"
#include "base/path_helpers.h"
#include "circuit/circuit_functions.h"
#include "description/data_reader.h"
#include "description/line_source.h"
#include "description/reading_report.h"
#include "description/response_store.h"
#include "description/sample_data.h"
#include "models/driver_functions.h"
#include "optimiser/circuit_objectives.h"

namespace zephon {
namespace {

// Keeps every message with its line instead of drawing it.
class CollectingReport : public ReadingReport {
 public:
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

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

struct LoadedSystem::State {
  AnalysisSettings analysis;
  SystemDescription description;
  ResponseStore store;
};

LoadedSystem::LoadedSystem(const AnalysisSettings& analysis)
    : state_(std::make_unique<State>()) {
  State& app = *state_;
  app.analysis = analysis;
  RebuildFrequencyGrid(app.analysis, app.store.frequency, app.store.weighting);
  Clear(app.description);
}

LoadedSystem::~LoadedSystem() = default;

ReadResult LoadedSystem::Read(const std::string& path) {
  if (path.empty()) {
    SampleLineSource sample;
    return ReadFrom(sample, std::string(kSampleName), CurrentDirectory());
  }
  FileLineSource file;
  if (!file.Open(path)) {
    ReadResult result;
    result.openError = file.ErrorText();
    return result;
  }
  return ReadFrom(file, path, DirectoryOf(path));
}

ReadResult LoadedSystem::ReadText(std::string_view text, const std::string& name,
                                  const std::string& directory) {
  TextLineSource source(text, kDataLineLength);
  return ReadFrom(source, name, directory);
}

ReadResult LoadedSystem::ReadFrom(LineSource& source, const std::string& name,
                                  const std::string& directory) {
  State& app = *state_;
  ReadResult result;
  CollectingReport report(result);
  const ReadRequest request{name, directory, app.analysis.pointCount};
  ReadDataFile(app.description, app.store, source, request, report);
  result.opened = true;
  const SystemDescription& d = app.description;
  result.usable = d.dataRead && !d.fileErrors && d.dataValid && d.circuitPresent;
  return result;
}

ComputationIssues LoadedSystem::Compute() {
  State& app = *state_;
  SilentProgress progress;
  ComputationIssues issues;
  const int points = app.analysis.pointCount;
  ComputeDriverFunctions(app.description, app.store, points, progress, issues);
  ComputeCircuitFunctions(app.description, app.store, points, progress, issues);
  return issues;
}

void LoadedSystem::SetOptimiserLimits(const AnalysisSettings& limits) {
  AnalysisSettings& analysis = state_->analysis;
  analysis.maxIterations = limits.maxIterations;
  analysis.allowableSplError = limits.allowableSplError;
  analysis.allowableImpedanceError = limits.allowableImpedanceError;
}

float LoadedSystem::OptimiseTarget(ObjectiveKind objective) const {
  const AnalysisSettings& analysis = state_->analysis;
  if (objective == ObjectiveKind::Spl) return analysis.allowableSplError;
  return ToDecibels(analysis.allowableImpedanceError / 100.0f + 1.0f);
}

OptimiseResult LoadedSystem::Optimise(ObjectiveKind objective,
                                      OptimiserProgress& progress) {
  State& app = *state_;
  const AnalysisSettings& analysis = app.analysis;
  const OptimiseOptions options{app.description.variableCount, analysis.pointCount,
                                OptimiseTarget(objective),
                                std::max<int>(analysis.maxIterations, 1)};
  OptimiseResult result;
  if (objective == ObjectiveKind::Spl) {
    SplObjective spl(app.description, app.store, analysis.pointCount,
                     app.store.weighting);
    result = zephon::Optimise(spl, progress, options);
  } else {
    ImpedanceObjective impedance(app.description, app.store, analysis.pointCount);
    result = zephon::Optimise(impedance, progress, options);
  }
  SilentProgress silent;
  ComputationIssues issues;
  ComputeCircuitFunctions(app.description, app.store, analysis.pointCount, silent,
                          issues);
  return result;
}

const SystemDescription& LoadedSystem::Description() const { return state_->description; }

const AnalysisSettings& LoadedSystem::Analysis() const { return state_->analysis; }

int LoadedSystem::PointCount() const {
  return std::clamp<int>(state_->analysis.pointCount, 0, kMaxFrequencyPoints);
}

float LoadedSystem::Frequency(int point) const { return state_->store.frequency[point]; }

float LoadedSystem::ExperimentalFrequency(int index) const {
  return state_->store.experimentalFrequency[index];
}

int LoadedSystem::LastFunctionNumber() const { return LastFunction(Description()); }

DecodedFunction LoadedSystem::Decode(int k) const {
  return DecodeFunction(Description(), k);
}

void LoadedSystem::Extract(const FunctionSelection& selection, int ordinal, int k,
                           ExtractedSeries& series) const {
  ExtractFunction(state_->description, state_->store, PointCount(), selection, 0, ordinal,
                  k, series);
}

}  // namespace zephon
