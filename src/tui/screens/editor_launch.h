// Command A: the data-file editor, run as a separate program that has the
// terminal to itself until it ends.
#ifndef ZEPHON_COMMANDS_EDITOR_LAUNCH_H_
#define ZEPHON_COMMANDS_EDITOR_LAUNCH_H_

#include <string>
#include <vector>

#include "tui/ui/app.h"

namespace zephon {

// What the editor command runs: the program and its arguments (the program
// is arguments[0]). Empty when there is no editor.
//   1. programDirectory + editorFileName when that file exists, with the
//      active directory as its one argument;
//   2. else $VISUAL, else $EDITOR, split into words at blanks, with the data
//      file last read (or, when none was read, the active directory) added as
//      the last argument;
//   3. else the system's editor, "editor" (Debian's alternative), else
//      "vi", when found on PATH, with that same argument.
std::vector<std::string> EditorCommand(const std::string& programDirectory,
                                       const std::string& editorFileName,
                                       const std::string& activeDirectory,
                                       const std::string& lastDataFileName);

// Runs arguments[0] with the arguments, directly (no shell), and waits for it
// to end. A name without '/' is looked up in PATH. Returns 0 when the program
// ran (its own exit code is not looked at), 2 when it was not found, 8 when
// there was not enough memory, another errno value for another failure to
// start it, and -1 when the run could not be prepared.
int RunProgramDirectly(const std::vector<std::string>& arguments);

// The editors the system offers when neither the companion editor nor
// $VISUAL or $EDITOR is there, in the order they are tried.
inline constexpr const char* kSystemEditors[] = {"editor", "vi"};

// Command A.
void LaunchEditor(App& app);

}  // namespace zephon

#endif  // ZEPHON_COMMANDS_EDITOR_LAUNCH_H_
