// zephon check FILE...: the reading's notes, errors and validity findings of
// each data file in turn.
#include "cli/command_support.h"
#include "cli/commands.h"

namespace zephon {

int RunCheck(const CheckOptions& options) {
  Settings settings;
  if (!LoadCommandSettings("check", options.grid, settings)) return kExitFailure;
  int status = kExitSuccess;
  Design system(settings.analysis);
  for (const std::string& file : options.files) {
    const DataFileName name = NameDataFile(file);
    const ReadResult result = system.Read(name.path);
    if (!result.opened) {
      CommandError("check", "cannot open " + name.shown + ": " + result.openError);
      status = kExitFailure;
      continue;
    }
    ReportNotes(result);
    ReportFileMessages(result);
    if (!result.errors.empty() || !result.findings.empty()) status = kExitFailure;
  }
  return status;
}

}  // namespace zephon
