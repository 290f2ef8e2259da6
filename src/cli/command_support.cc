/*
 * Carries the steps the commands share: reporting on standard error, loading settings and a
 * design, and writing the result. LoadForCommand chains LoadCommandSettings and LoadDesign, and a
 * step that fails prints its own message before it returns false or null, so callers only have to
 * pass the failure on. NameDataFile serves both loading and the output check: an empty path in its
 * result stands for the built-in sample, and the shown name is the one for messages.
 */
#include "cli/command_support.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/path_helpers.h"
#include "core/os/atomic_file.h"
#include "tui/screens/transfer_functions_command.h"

namespace zephon {
namespace {

// a.dat with 12 gives "a.dat:12: ", while a line number of 0 or less leaves the number out.
std::string Located(const std::string& file, int lineNumber) {
  return lineNumber > 0 ? file + ":" + std::to_string(lineNumber) + ": " : file + ": ";
}

// Only a is raised to upper case, so b must already be in capitals to match.
bool SameText(std::string a, std::string_view b) {
  UpperCase(a);
  return a == b;
}

}  // namespace

void CommandError(std::string_view command, std::string_view message) {
  // The precision bounds the print, as a string_view need not end in a zero byte.
  std::fprintf(stderr, "zephon %.*s: %.*s\n", static_cast<int>(command.size()),
               command.data(), static_cast<int>(message.size()), message.data());
}

void ReportFileMessages(const ReadResult& result) {
  for (const auto* messages : {&result.errors, &result.findings}) {
    for (const FileMessage& m : *messages) {
      std::fprintf(stderr, "%s%s\n", Located(m.file, m.lineNumber).c_str(),
                   m.message.c_str());
    }
  }
}

void ReportNotes(const ReadResult& result) {
  for (const FileMessage& m : result.notes) {
    std::fprintf(stderr, "%snote: %s\n", Located(m.file, m.lineNumber).c_str(),
                 m.message.c_str());
  }
}

DataFileName NameDataFile(const std::string& argument) {
  struct stat info {};
  // A real file of that name, spelled as typed, wins; only when stat fails is the sample meant.
  if (SameText(argument, Design::SampleName()) && stat(argument.c_str(), &info) != 0) {
    return {"", std::string(Design::SampleName())};
  }
  return {argument, argument};
}

bool LoadCommandSettings(std::string_view command, const GridOptions& options,
                         Settings& settings) {
  std::vector<std::string> notes;
  std::string error;
  if (!CommandSettings(options, settings, notes, error)) {
    CommandError(command, error);
    return false;
  }
  // Notes are printed in the form of errors but do not stop the command.
  for (const std::string& note : notes) CommandError(command, note);
  return true;
}

// Null when the file cannot be opened or used; its notes come out in either case once it is open.
// With compute false the design is returned read but not computed.
std::unique_ptr<Design> LoadDesign(std::string_view command, const std::string& file,
                                   const AnalysisSettings& analysis, bool compute) {
  const DataFileName name = NameDataFile(file);
  auto system = std::make_unique<Design>(analysis);
  const ReadResult result = system->Read(name.path);
  if (!result.opened) {
    CommandError(command, "cannot open " + name.shown + ": " + result.openError);
    return nullptr;
  }
  ReportNotes(result);
  if (!result.usable) {
    ReportFileMessages(result);
    // An unusable file may carry no message at all; zephon check would then list nothing, so the
    // reason is given here.
    if (result.errors.empty() && result.findings.empty()) {
      CommandError(command, name.shown + " defines no circuit to compute");
    } else {
      CommandError(command, name.shown + " cannot be used; `zephon check` lists why");
    }
    return nullptr;
  }
  if (compute) {
    const std::vector<std::string> notice = ComputationNoticeLines(system->Compute());
    // The first line is the notice's heading; the conditions follow.
    for (size_t i = 1; i < notice.size(); ++i) {
      // These conditions are only reported: the design is still returned.
      std::string line = notice[i];
      TrimLeft(line);
      CommandError(command, "notice: " + line);
    }
  }
  return system;
}

std::unique_ptr<Design> LoadForCommand(std::string_view command, const std::string& file,
                                       const GridOptions& options, Settings& settings,
                                       bool compute) {
  if (!LoadCommandSettings(command, options, settings)) return nullptr;
  return LoadDesign(command, file, settings.analysis, compute);
}

bool ChooseCommandFunctions(std::string_view command, const Design& system,
                            const std::string& list, FunctionChoice& choice) {
  std::string error;
  if (ChooseFunctions(system, list, choice, error)) return true;
  CommandError(command, error);
  return false;
}

bool FormatIsKnown(std::string_view command, const std::string& format) {
  if (format == "text" || format == "csv" || format == "json") return true;
  CommandError(command, "--format must be text, csv or json");
  return false;
}

bool OutputIsNotInput(std::string_view command, const std::string& file,
                      const std::string& out) {
  const DataFileName name = NameDataFile(file);
  if (name.path.empty() || out.empty() || out == "-") return true;
  struct stat input {
  }, output{};
  // Device and inode numbers catch what the names miss, such as ./a.dat for a.dat, or a link. An
  // output that does not exist yet fails its stat and is allowed.
  const bool same =
      out == name.path ||
      (stat(name.path.c_str(), &input) == 0 && stat(out.c_str(), &output) == 0 &&
       input.st_dev == output.st_dev && input.st_ino == output.st_ino);
  if (!same) return true;
  CommandError(command, "-o " + out + " is the data file itself; nothing written (" +
                            "optimise --in-place rewrites it and keeps a backup)");
  return false;
}

bool WriteResult(std::string_view command, const std::string& out,
                 std::string_view text) {
  if (out.empty() || out == "-") {
    const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    // fwrite may only fill the buffer, so the flush is what brings out a full disk or a closed
    // pipe.
    if (written != text.size() || std::fflush(stdout) != 0) {
      CommandError(command,
                   std::string("cannot write the output: ") + std::strerror(errno));
      return false;
    }
    return true;
  }
  const std::string problem = WriteFileAtomically(out, text);
  if (!problem.empty()) {
    CommandError(command, "cannot write " + out + ": " + problem);
    return false;
  }
  return true;
}

}  // namespace zephon
