// zephon analyse FILE...: the chosen functions as a table, csv or json, for
// each data file in turn.
#include <optional>
#include <vector>

#include "cli/batch_outputs.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/function_list.h"
#include "cli/removed_delay.h"
#include "cli/result_formats.h"
#include "core/engine/circuit_update.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "analyse";

// "text" gives ".txt"; another format is its own ending, so "csv" gives ".csv".
std::string Ending(const std::string& format) {
  return format == "text" ? ".txt" : "." + format;
}

// The output for one data file, or false after a message; where ("" or
// "FILE: ") names the file in a message that would not name it otherwise.
bool AnalyseFile(const AnalyseOptions& options, const std::string& file,
                 const AnalysisSettings& analysis,
                 const std::optional<DelayRequest>& delayRequest,
                 const std::string& where, std::string& text) {
  const auto system = LoadDesign(kCommand, file, analysis, true);
  if (!system) return false;
  if (options.distance) system->SetSpinDistance(*options.distance);
  FunctionChoice choice;
  std::string error;
  if (!ChooseFunctions(*system, options.functions, choice, error)) {
    CommandError(kCommand, where + error);
    return false;
  }
  std::vector<ResultColumn> columns = ExtractColumns(*system, choice);
  std::optional<double> delay;
  if (delayRequest) {
    // Worked out from this file's own system, so an automatic delay can differ from file to file.
    // It is in seconds: 0.00025 is reported below as 0.25 ms.
    delay = DelayToRemove(*system, *delayRequest);
    RemoveDelay(*system, *delay, columns);
    if (delayRequest->automatic) {
      // A notice, not a failure: it takes the message channel, which keeps it out of the result
      // text, and the work goes on.
      CommandError(kCommand, NameDataFile(file).shown + ": --remove-delay auto takes out " +
                                 RoundTripDigits(static_cast<float>(*delay * 1e3)) +
                                 " ms");
    }
  }
  // Checked after the delay is taken out, so the values tested are the ones to be written, and
  // before text is filled.
  if (const std::string problem = NonFiniteValue(*system, columns); !problem.empty()) {
    CommandError(kCommand, where + problem +
                               "; a value of the data is out of range (a SEN "
                               "or a level?); nothing written");
    return false;
  }
  if (options.format == "text") {
    text = TableText(*system, columns);
  } else if (options.format == "csv") {
    text = CsvText(*system, columns);
  } else {
    // Reached for whatever is neither text nor csv, so it relies on the FormatIsKnown check in
    // RunAnalyse. Here delay is passed on too, and is empty when no removal was asked for.
    text = JsonText(*system, NameDataFile(file).shown, columns, delay);
  }
  return true;
}

}  // namespace

// Options, output paths and settings are checked before the first design is loaded, so a bad
// request ends with nothing written. After that a file that fails sets the exit status and the
// next one still runs.
int RunAnalyse(const AnalyseOptions& options) {
  if (!FormatIsKnown(kCommand, options.format)) return kExitFailure;
  const std::vector<std::string>& files = options.files;
  const bool several = files.size() > 1;
  const bool toStandardOutput = options.out.empty() || options.out == "-";
  // One output per input, at first all the same name. A single file keeps it as given; with
  // several files and a folder, BatchOutputPaths fills in the separate paths.
  std::vector<std::string> outs(files.size(), options.out);
  if (several && toStandardOutput && options.format != "json") {
    CommandError(kCommand,
                 "several files write json lines to standard output, or their " +
                     options.format + " into the folder -o names");
    return kExitFailure;
  }
  if (several && !toStandardOutput) {
    std::string error;
    if (!BatchOutputPaths(files, options.out, Ending(options.format), outs, error)) {
      CommandError(kCommand, error);
      return kExitFailure;
    }
  }
  std::optional<DelayRequest> delayRequest;
  if (!options.removeDelay.empty()) {
    std::string error;
    if (!ReadDelayRequest(options.removeDelay, delayRequest.emplace(), error)) {
      CommandError(kCommand, error);
      return kExitFailure;
    }
  }
  // A loop of its own, so that a clash at the third file is found before the first result is
  // written.
  for (size_t i = 0; i < files.size(); ++i) {
    if (!OutputIsNotInput(kCommand, files[i], outs[i])) return kExitFailure;
  }
  Settings settings;
  if (!LoadCommandSettings(kCommand, options.grid, settings)) return kExitFailure;
  int status = kExitSuccess;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string where = several ? NameDataFile(files[i]).shown + ": " : "";
    std::string text;
    if (!AnalyseFile(options, files[i], settings.analysis, delayRequest, where, text)) {
      // The failure is remembered while later files go on: if the second of three fails, the first
      // and third are still written and the command returns kExitFailure.
      status = kExitFailure;
      continue;
    }
    if (!WriteResult(kCommand, outs[i], text)) {
      // Standard output that takes no more takes none of the other files.
      if (toStandardOutput) return kExitFailure;
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace zephon
