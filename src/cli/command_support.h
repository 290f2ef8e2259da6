// What every command of the command line shares: its messages on standard
// error, one line each; its exit statuses; reading the data file named on
// the command line; and writing a result to standard output or a file.
#ifndef ZEPHON_CLI_COMMAND_SUPPORT_H_
#define ZEPHON_CLI_COMMAND_SUPPORT_H_

#include <memory>
#include <string>
#include <string_view>

#include "cli/command_settings.h"
#include "cli/function_list.h"
#include "core/base/settings.h"
#include "core/engine/design.h"

namespace zephon {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 2;       // bad data, usage or a file problem
inline constexpr int kExitTargetNotMet = 3;  // optimise ended above the target

// "zephon COMMAND: message" on standard error.
void CommandError(std::string_view command, std::string_view message);

// The reader's errors and the validity findings as "FILE:LINE: message"
// (without LINE where none applies).
void ReportFileMessages(const ReadResult& result);

// What the reader noticed that is no error, as "FILE:LINE: note: message";
// a note never changes a command's exit status.
void ReportNotes(const ReadResult& result);

// The data file as the command line names it: the built-in sample for
// DEMO.DAT when no such file exists, else the path.
struct DataFileName {
  std::string path;  // "" for the built-in sample
  std::string shown;
};
DataFileName NameDataFile(const std::string& argument);

// The saved settings with the options over them, its notes reported; false
// after a message when they cannot be used.
bool LoadCommandSettings(std::string_view command, const GridOptions& options,
                         Settings& settings);

// The file read and checked over the grid of analysis and, when compute
// holds, its responses computed; the reading's notes are reported on the
// way. Null after a message (a file that does not open, data with errors or
// not valid).
std::unique_ptr<Design> LoadDesign(std::string_view command, const std::string& file,
                                   const AnalysisSettings& analysis, bool compute);

// The two above in turn.
std::unique_ptr<Design> LoadForCommand(std::string_view command, const std::string& file,
                                       const GridOptions& options, Settings& settings,
                                       bool compute);

// The functions of list (function_list.h), or false after a message.
bool ChooseCommandFunctions(std::string_view command, const Design& system,
                            const std::string& list, FunctionChoice& choice);

// False after a message when format is none of text, csv and json, the
// forms every command that writes a table takes.
bool FormatIsKnown(std::string_view command, const std::string& format);

// False after a message when out names the data file itself (the same path,
// or the same file through another name or a link): a table or picture
// written there would replace the design, and rewriting it is what
// `optimise --in-place` is for, with its backup.
bool OutputIsNotInput(std::string_view command, const std::string& file,
                      const std::string& out);

// Writes text to standard output when out is "" or "-", else to the file out
// (replaced whole, never left half written). False after a message.
bool WriteResult(std::string_view command, const std::string& out, std::string_view text);

}  // namespace zephon

#endif  // ZEPHON_CLI_COMMAND_SUPPORT_H_
