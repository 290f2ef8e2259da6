// One data file as the command line works on it: read and checked, its
// responses computed over the grid of the settings, optimised, and its
// functions extracted as the screens extract them. Every call the command
// line makes into the computing layers goes through this file.
//
// It adds to the engine what the commands need: the messages kept with their
// lines, the settings of a run, and the extraction at every point.
//
// Frequencies in Hz, levels in dB, impedances in ohms, phases in degrees.
#ifndef ZEPHON_CLI_LOADED_SYSTEM_H_
#define ZEPHON_CLI_LOADED_SYSTEM_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/settings.h"
#include "core/description/line_source.h"
#include "core/description/system_description.h"
#include "core/engine/engine.h"
#include "core/models/computation_progress.h"
#include "core/optimiser/optimiser.h"
#include "core/responses/function_extraction.h"
#include "core/responses/function_selection.h"

namespace zephon {

// A message of the reader or the validity check; lineNumber 0 when it
// concerns no one line.
struct FileMessage {
  int lineNumber = 0;
  std::string message;
};

struct ReadResult {
  bool opened = false;
  std::string openError;              // the system's reason when the file did not open
  std::vector<FileMessage> errors;    // reading errors, in file order
  std::vector<FileMessage> findings;  // validity findings (none after errors)
  bool usable = false;  // read without errors, valid, with a circuit to compute
};

class LoadedSystem {
 public:
  explicit LoadedSystem(const AnalysisSettings& analysis);
  ~LoadedSystem();
  LoadedSystem(const LoadedSystem&) = delete;
  LoadedSystem& operator=(const LoadedSystem&) = delete;

  // Reads path ("" reads the built-in sample) with the validity check.
  ReadResult Read(const std::string& path);
  // The bytes the last Read read: the data file as it stands, or the
  // sample's text.
  const std::string& SourceText() const;
  // Reads text, the content of the data file name in directory (which ends
  // in '/' or is empty), with the validity check.
  ReadResult ReadText(std::string_view text, const std::string& name,
                      const std::string& directory);
  // The driver, target, geometry and circuit functions over the grid.
  ComputationIssues Compute();
  // Optimises the VARIABLE components from their present values and
  // recomputes the circuit with the best values found.
  OptimiseResult Optimise(ObjectiveKind objective, OptimiserProgress& progress);
  // The same under the file's CONSTRAINTS module (the description has it).
  ConstrainedResult OptimiseConstrained(ObjectiveKind objective,
                                        OptimiserProgress& progress);
  // A run can be made: a circuit, VARIABLE components, enough frequency
  // points, and for sound pressure an active listening point.
  bool OptimisationPossible(ObjectiveKind objective) const;
  // Takes the iteration limit and the allowable errors of limits for the
  // next optimisation; the grid stays.
  void SetOptimiserLimits(const AnalysisSettings& limits);
  // The target of an objective as the optimiser bounds the root of the sum
  // of squares, in dB (the impedance tolerance in per cent turned into dB).
  float OptimiseTarget(ObjectiveKind objective) const;

  const SystemDescription& Description() const;
  const AnalysisSettings& Analysis() const;
  int PointCount() const;
  float Frequency(int point) const;              // 1..PointCount()
  float ExperimentalFrequency(int index) const;  // 1..300
  int LastFunctionNumber() const;
  DecodedFunction Decode(int k) const;
  // Every point of function k; ordinal and the selection's flags choose the
  // observation point of a widened selection.
  void Extract(const FunctionSelection& selection, int ordinal, int k,
               ExtractedSeries& series) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zephon

#endif  // ZEPHON_CLI_LOADED_SYSTEM_H_
