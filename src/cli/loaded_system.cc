#include "cli/loaded_system.h"

#include <algorithm>

#include "circuit/circuit_functions.h"
#include "circuit/complex_arithmetic.h"
#include "description/data_reader.h"
#include "description/line_source.h"
#include "description/reading_report.h"
#include "description/response_store.h"
#include "description/sample_data.h"
#include "models/driver_functions.h"
#include "optimiser/circuit_objectives.h"
#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "shell/app.h"
#include "shell/frequency_grid.h"
#include "shell/path_helpers.h"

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

// The extraction reads the settings and the store through the application
// object; the command line gives it one whose console nobody sees.
struct LoadedSystem::State {
  ScriptedBackend backend;
  Console console{backend};
  App app{console};
};

LoadedSystem::LoadedSystem(const AnalysisSettings& analysis)
    : state_(std::make_unique<State>()) {
  App& app = state_->app;
  app.settings.analysis = analysis;
  RebuildFrequencyGrid(app.settings.analysis, app.store.frequency, app.store.weighting);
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
  App& app = state_->app;
  ReadResult result;
  CollectingReport report(result);
  const ReadRequest request{name, directory, app.settings.analysis.pointCount};
  ReadDataFile(app.description, app.store, source, request, report);
  result.opened = true;
  const SystemDescription& d = app.description;
  result.usable = d.dataRead && !d.fileErrors && d.dataValid && d.circuitPresent;
  return result;
}

ComputationIssues LoadedSystem::Compute() {
  App& app = state_->app;
  SilentProgress progress;
  ComputationIssues issues;
  const int points = app.settings.analysis.pointCount;
  ComputeDriverFunctions(app.description, app.store, points, progress, issues);
  ComputeCircuitFunctions(app.description, app.store, points, progress, issues);
  app.state.transferFunctionsCurrent = true;
  return issues;
}

void LoadedSystem::SetOptimiserLimits(const AnalysisSettings& limits) {
  AnalysisSettings& analysis = state_->app.settings.analysis;
  analysis.maxIterations = limits.maxIterations;
  analysis.allowableSplError = limits.allowableSplError;
  analysis.allowableImpedanceError = limits.allowableImpedanceError;
}

float LoadedSystem::OptimiseTarget(ObjectiveKind objective) const {
  const AnalysisSettings& analysis = state_->app.settings.analysis;
  if (objective == ObjectiveKind::Spl) return analysis.allowableSplError;
  return ToDecibels(analysis.allowableImpedanceError / 100.0f + 1.0f);
}

OptimiseResult LoadedSystem::Optimise(ObjectiveKind objective,
                                      OptimiserProgress& progress) {
  App& app = state_->app;
  const AnalysisSettings& analysis = app.settings.analysis;
  const OptimiseOptions options{app.description.variableCount, analysis.pointCount,
                                OptimiseTarget(objective),
                                std::max<int>(analysis.maxIterations, 1)};
  OptimiseResult result;
  if (objective == ObjectiveKind::Spl) {
    SplObjective spl(app.description, app.store, analysis.pointCount);
    result = zephon::Optimise(spl, progress, options, app.store.weighting);
  } else {
    ImpedanceObjective impedance(app.description, app.store, analysis.pointCount);
    result = zephon::Optimise(impedance, progress, options, app.store.weighting);
  }
  SilentProgress silent;
  ComputationIssues issues;
  ComputeCircuitFunctions(app.description, app.store, analysis.pointCount, silent,
                          issues);
  return result;
}

const SystemDescription& LoadedSystem::Description() const {
  return state_->app.description;
}

const AnalysisSettings& LoadedSystem::Analysis() const {
  return state_->app.settings.analysis;
}

int LoadedSystem::PointCount() const {
  return std::clamp<int>(state_->app.settings.analysis.pointCount, 0,
                         kMaxFrequencyPoints);
}

float LoadedSystem::Frequency(int point) const {
  return state_->app.store.frequency[point];
}

float LoadedSystem::ExperimentalFrequency(int index) const {
  return state_->app.store.experimentalFrequency[index];
}

int LoadedSystem::LastFunctionNumber() const { return LastFunction(Description()); }

DecodedFunction LoadedSystem::Decode(int k) const {
  return DecodeFunction(Description(), k);
}

void LoadedSystem::Extract(const FunctionSelection& selection, int ordinal, int k,
                           ExtractedSeries& series) const {
  ExtractFunction(state_->app, selection, 0, ordinal, k, series);
}

}  // namespace zephon
