// zephon analyse FILE: the chosen functions as a table, csv or json.
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/function_list.h"
#include "cli/result_formats.h"

namespace zephon {

int RunAnalyse(const AnalyseOptions& options) {
  constexpr const char* kCommand = "analyse";
  if (options.format != "text" && options.format != "csv" && options.format != "json") {
    CommandError(kCommand, "--format must be text, csv or json");
    return kExitFailure;
  }
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto system =
      LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!system) return kExitFailure;
  if (options.distance) system->SetSpinDistance(*options.distance);
  FunctionChoice choice;
  if (!ChooseCommandFunctions(kCommand, *system, options.functions, choice))
    return kExitFailure;
  const std::vector<ResultColumn> columns = ExtractColumns(*system, choice);
  if (const std::string problem = NonFiniteValue(*system, columns); !problem.empty()) {
    CommandError(kCommand, problem +
                               "; a value of the data is out of range (a SEN "
                               "or a level?); nothing written");
    return kExitFailure;
  }
  std::string text;
  if (options.format == "text") {
    text = TableText(*system, columns);
  } else if (options.format == "csv") {
    text = CsvText(*system, columns);
  } else {
    text = JsonText(*system, NameDataFile(options.file).shown, columns);
  }
  return WriteResult(kCommand, options.out, text) ? kExitSuccess : kExitFailure;
}

}  // namespace zephon
