// zephon optimise FILE (-o OUT | --in-place): optimises the VARIABLE
// components and writes the data file again with the new values.

#include <sys/stat.h>

#include <cmath>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/optimiser_progress.h"
#include "core/base/path_helpers.h"
#include "core/description/line_source.h"
#include "core/engine/constrained_report.h"
#include "core/os/atomic_file.h"
#include "core/os/file_reading.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "optimise";

// Why no run can be made, or "".
std::string RunRefusal(const SystemDescription& d, int points, ObjectiveKind objective) {
  if (d.counts.components == 0 || d.variableCount == 0) {
    return "the circuit has no VARIABLE components to optimise";
  }
  if (points < 2) return "the optimiser needs at least two frequency points";
  if (points < d.variableCount) {
    return "the grid has " + std::to_string(points) +
           " frequency points, fewer than the " + std::to_string(d.variableCount) +
           " VARIABLE components";
  }
  if (objective != ObjectiveKind::Impedance && !d.targetPresent) {
    return "the data have no TARGET module to optimise the sound pressure for";
  }
  if (objective == ObjectiveKind::Impedance && !d.targetImpedancePresent) {
    return "the data have no TARGET IMPEDANCE module to optimise the impedance for";
  }
  if (objective == ObjectiveKind::Spl && d.activePointCount < 1) {
    return "the data have no active listening position";
  }
  return "";
}

// The new text reads back with the optimised values and nothing else
// changed in the circuit.
bool ReadsBackOptimised(const std::string& text, const DataFileName& name,
                        const AnalysisSettings& analysis,
                        const SystemDescription& optimised) {
  Design check(analysis);
  if (!check.ReadText(text, name.shown, DirectoryOf(name.path)).usable) return false;
  const auto& before = optimised.components;
  const auto& after = check.Description().components;
  if (before.size() != after.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].value != after[i].value || before[i].kind != after[i].kind ||
        before[i].node1 != after[i].node1 || before[i].node2 != after[i].node2 ||
        before[i].variable != after[i].variable ||
        before[i].resistance != after[i].resistance) {
      return false;
    }
  }
  return true;
}

// The file is still the one that was read: the same file (device and
// inode), the same size and modification time as before the reading, and
// the same bytes. An edit made during the run, or another run's result,
// fails this and is never overwritten.
bool StillAsRead(const std::string& path, const struct stat& before,
                 const std::string& bytes) {
  struct stat now {};
  if (stat(path.c_str(), &now) != 0) return false;
  if (now.st_dev != before.st_dev || now.st_ino != before.st_ino ||
      now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
    return false;
  }
  std::string present, reason;
  return ReadWholeFile(path, kMaxDataFileBytes, present, reason) && present == bytes;
}

// Replaces the data file (the file at the end of its links) by updated and
// keeps original beside it as FILE.bak, as private as the file itself. The
// new version is written first, so that a file that cannot be replaced
// leaves no backup; the file is checked against what was read last, so that
// a change made meanwhile is kept and the result goes to FILE.optimised.
bool ReplaceDataFile(const DataFileName& name, const struct stat& before,
                     const std::string& original, const std::string& updated) {
  const std::string target = ResolvedTarget(name.path);
  AtomicFile file;
  if (!file.Open(target) || !file.Write(updated)) {
    CommandError(kCommand, "cannot write " + name.shown + ": " + file.Error() +
                               "; nothing written");
    return false;
  }
  if (!StillAsRead(target, before, original)) {
    file.Abandon();
    const std::string kept = target + ".optimised";
    const std::string problem = WriteFileAtomically(kept, updated, target);
    CommandError(kCommand,
                 name.shown + " changed while it was optimised and is left as it is; " +
                     (problem.empty()
                          ? "the result is in " + kept
                          : "the result could not be kept as " + kept + ": " + problem));
    return false;
  }
  const std::string backup = target + ".bak";
  if (const std::string problem = WriteFileAtomically(backup, original, target);
      !problem.empty()) {
    CommandError(kCommand, "cannot keep the old file as " + backup + ": " + problem +
                               "; nothing written");
    return false;
  }
  if (!file.Commit()) {
    CommandError(kCommand, "cannot write " + name.shown + ": " + file.Error() +
                               "; it is left as it was");
    return false;
  }
  return true;
}

// The named objective; without a name the data's: the curve of TARGET's CTA
// line, else the sound pressure at the observation points when there is a
// TARGET, else the impedance when there is a TARGET IMPEDANCE.
ObjectiveKind ObjectiveOf(const std::string& name, const Design& system) {
  const SystemDescription& d = system.Description();
  if (name == "impedance") return ObjectiveKind::Impedance;
  if (name == "spl") return ObjectiveKind::Spl;
  if (name == "listening-window") return ObjectiveKind::ListeningWindow;
  if (name == "predicted-in-room") return ObjectiveKind::PredictedInRoom;
  if (!d.targetPresent && d.targetImpedancePresent) return ObjectiveKind::Impedance;
  return system.DataSplObjective();
}

const char* StopText(const OptimiseResult& result, bool met) {
  if (result.stop == OptimiseStop::IterationLimit && !met) return "iteration limit";
  return met ? "converged" : "target not reached";
}

}  // namespace

int RunOptimise(const OptimiseCliOptions& options) {
  if (options.inPlace == !options.out.empty()) {
    CommandError(kCommand, "give either -o OUT or --in-place");
    return kExitFailure;
  }
  if (!options.objective.empty() && options.objective != "spl" &&
      options.objective != "impedance" && options.objective != "listening-window" &&
      options.objective != "predicted-in-room") {
    CommandError(kCommand,
                 "--objective must be spl, impedance, listening-window or "
                 "predicted-in-room");
    return kExitFailure;
  }
  const DataFileName name = NameDataFile(options.file);
  if (options.inPlace && name.path.empty()) {
    CommandError(kCommand, "the built-in sample cannot be changed in place; use -o OUT");
    return kExitFailure;
  }
  Settings settings;
  if (options.maxIterations) {
    if (*options.maxIterations < 1 || *options.maxIterations > 32767) {
      CommandError(kCommand, "--max-iterations must lie between 1 and 32767");
      return kExitFailure;
    }
  }
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  // Taken before the reading, so that any change after it shows at the end.
  struct stat asRead {};
  if (options.inPlace) stat(name.path.c_str(), &asRead);
  // The reading refuses what is no regular file of a data file's size; the
  // bytes it read are the ones rewritten.
  auto system = LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!system) return kExitFailure;
  const std::string& original = system->SourceText();
  const SystemDescription& d = system->Description();
  if (options.distance) system->SetSpinDistance(*options.distance);
  const ObjectiveKind objective = ObjectiveOf(options.objective, *system);
  // The iteration limit and the allowed error apply to this run only.
  AnalysisSettings analysis = settings.analysis;
  if (options.maxIterations)
    analysis.maxIterations = static_cast<int16_t>(*options.maxIterations);
  if (options.error) {
    const bool spl = objective != ObjectiveKind::Impedance;
    const double low = 0.0001, high = spl ? 100.0 : 1000.0;
    if (!(*options.error >= low && *options.error <= high)) {
      CommandError(kCommand, spl ? "--error must lie between 0.0001 and 100 dB"
                                 : "--error must lie between 0.0001 and 1000 per cent");
      return kExitFailure;
    }
    (spl ? analysis.allowableSplError : analysis.allowableImpedanceError) =
        static_cast<float>(*options.error);
  }
  if (const std::string refusal = RunRefusal(d, system->PointCount(), objective);
      !refusal.empty()) {
    CommandError(kCommand, refusal);
    return kExitFailure;
  }
  if (!system->OptimisationPossible(objective)) {
    CommandError(kCommand, "the circuit cannot be optimised as it stands");
    return kExitFailure;
  }
  system->SetOptimiserLimits(analysis);

  SilentProgress silent;
  StreamOptimiserProgress progress(stderr, isatty(STDERR_FILENO) == 1,
                                   objective == ObjectiveKind::Impedance);
  const bool constrained = d.constraints.present;
  OptimiseResult result;
  ConstrainedResult bounded;
  if (constrained) {
    bounded = system->OptimiseConstrained(objective, progress);
    result.iterations = bounded.iterations;
    result.startSquares = bounded.startError * bounded.startError;
    result.bestSquares = bounded.bandError * bounded.bandError;
  } else {
    result = system->Optimise(objective, progress);
  }
  system->RecomputeCircuit(silent);
  progress.Finish();
  const float target = system->OptimiseTarget(objective);
  const float finalError = std::sqrt(result.bestSquares);
  const bool met = constrained ? bounded.stop == ConstrainedStop::TargetMet
                               : finalError <= target;

  std::string updated, error;
  if (!system->UpdatedSourceText(updated, error)) {
    CommandError(kCommand, name.shown + ": " + error + "; nothing written");
    return kExitFailure;
  }
  if (!ReadsBackOptimised(updated, name, settings.analysis, system->Description())) {
    CommandError(kCommand,
                 "the rewritten " + name.shown +
                     " would not read back with the optimised values; nothing written");
    return kExitFailure;
  }
  if (options.inPlace ? !ReplaceDataFile(name, asRead, original, updated)
                      : !WriteResult(kCommand, options.out, updated)) {
    return kExitFailure;
  }
  std::fprintf(stderr, "start error %s, final error %s, %d %s, %s\n",
               progress.ErrorText(std::sqrt(result.startSquares)).c_str(),
               progress.ErrorText(finalError).c_str(), result.iterations,
               result.iterations == 1 ? "iteration" : "iterations",
               constrained ? ConstrainedStopText(bounded.stop) : StopText(result, met));
  if (constrained) {
    const auto errorText = [&progress](float e) { return progress.ErrorText(e); };
    for (const std::string& line :
         ConstrainedFactLines(bounded, system->Description(), errorText)) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  return met ? kExitSuccess : kExitTargetNotMet;
}

}  // namespace zephon
