// zephon check FILE: the reading's notes, errors and validity findings.
#include "cli/command_support.h"
#include "cli/commands.h"

namespace zephon {

int RunCheck(const CheckOptions& options) {
  Settings settings;
  std::vector<std::string> notes;
  std::string error;
  if (!CommandSettings(options.grid, settings, notes, error)) {
    CommandError("check", error);
    return kExitFailure;
  }
  for (const std::string& note : notes) CommandError("check", note);
  const DataFileName name = NameDataFile(options.file);
  Design system(settings.analysis);
  const ReadResult result = system.Read(name.path);
  if (!result.opened) {
    CommandError("check", "cannot open " + name.shown + ": " + result.openError);
    return kExitFailure;
  }
  ReportNotes(result);
  ReportFileMessages(result);
  return result.errors.empty() && result.findings.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace zephon
