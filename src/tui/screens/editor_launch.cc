/*
 * Finds a data-file editor, runs it with the terminal to itself and turns the outcome into one
 * number for the screen messages. LaunchEditor asks EditorCommand for a command line, gives up the
 * terminal, calls RunProgramDirectly and takes the terminal back before it writes anything more.
 * Failures to start pass through SystemCode, so 2 and 8 select messages of their own, other
 * positive codes are shown as numbers and -1 means the run was never prepared. After a successful
 * run the directories held in the program state are brought up to date.
 */
#include "tui/screens/editor_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/base/number_format.h"
#include "core/base/path_helpers.h"
#include "core/os/command_search.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/reading_screen.h"

namespace zephon {
namespace {

// SystemCode produces these two values and LaunchEditor compares against them to pick its message.
constexpr int kFileNotFound = 2;
constexpr int kNotEnoughMemory = 8;

// Runs of spaces and tabs count as one separator, so "vi  -n" gives "vi" and "-n", and a text of
// blanks gives no words. Quotes and backslashes have no special meaning here, because no shell
// takes part.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t start = text.find_first_not_of(" \t");
  while (start != std::string::npos) {
    const size_t end = text.find_first_of(" \t", start);
    // For the last word end is npos, which substr takes as "to the end of the text".
    words.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(" \t", end);
  }
  return words;
}

// ENOTDIR joins ENOENT because a path that runs through a plain file does not lead to a program
// either. E2BIG and EAGAIN are counted as lack of memory; an errno without a case of its own is
// returned unchanged.
int SystemCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kNotEnoughMemory;
    default:
      return error;
  }
}

// The notice names every editor that was looked for.
void EditorMissingNotice(App& app) {
  Console& console = app.console;
  SetContentWindow(app.screen, 0, 0);
  console.ClearWindow();
  console.GotoXY(4, 6);
  console.Write("*********   FILE ERROR   ************");
  console.GotoXY(4, 8);
  console.Write("THE EDITOR DOES NOT EXIST IN THE SAME");
  console.GotoXY(4, 9);
  console.Write("    DIRECTORY AS THE MAIN PROGRAM");
  // This is the same concatenation that EditorCommand tests, so the notice shows the path that was
  // looked for, shortened to fit the line.
  const std::string companion = app.state.programDirectory + app.state.editorFileName;
  console.GotoXY(4, 10);
  console.Write("Tried: " + Printable(FitName(companion, 67)) + ",");
  console.GotoXY(4, 11);
  console.Write("$VISUAL and $EDITOR (not set), " + std::string(kSystemEditors[0]) +
                " and " + kSystemEditors[1] + " (not found).");
  console.GotoXY(4, 12);
  console.Write("Press any key to continue...");
  WaitAnyKey(app.console);
}

}  // namespace

std::vector<std::string> EditorCommand(const std::string& programDirectory,
                                       const std::string& editorFileName,
                                       const std::string& activeDirectory,
                                       const std::string& lastDataFileName) {
  const std::string companion = programDirectory + editorFileName;
  // With an empty program directory the bare file name would be looked up in the current
  // directory, so this step is then skipped.
  if (!programDirectory.empty() && FileExists(companion))
    return {companion, activeDirectory};
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr) continue;
    std::vector<std::string> words = SplitAtBlanks(value);
    // A variable that is set but holds only blanks counts as unset, and the search goes on to the
    // next one.
    if (words.empty()) continue;
    // The path is added after the splitting, so a path containing blanks remains a single
    // argument.
    words.push_back(lastDataFileName.empty() ? activeDirectory : lastDataFileName);
    return words;
  }
  for (const char* editor : kSystemEditors) {
    if (CommandFound(editor)) {
      return {editor, lastDataFileName.empty() ? activeDirectory : lastDataFileName};
    }
  }
  return {};
}

int RunProgramDirectly(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv;
  // The pointers refer to the strings in arguments, which must stay unchanged until the exec. The
  // const_cast is there only because exec takes char* elements.
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The child reports a failed exec through this pipe; a successful exec
  // closes it unread.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // While the child runs, Ctrl-C and Ctrl-\ are its business, not ours.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedInterrupt {
  }, savedQuit{};
  // The signals are ignored before the fork, so there is no moment at which Ctrl-C could end this
  // program while the editor starts.
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, so without these two calls the editor would
    // start deaf to Ctrl-C and Ctrl-\.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    close(report[0]);
    if (arguments[0].find('/') == std::string::npos) {
      execvp(argv[0], argv.data());
    } else {
      execv(argv[0], argv.data());
    }
    // errno is saved first, since write may change it.
    const int error = errno;
    [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
    // _exit skips the exit handlers and stream flushing inherited from the parent, which would
    // otherwise run a second time here.
    _exit(127);
  }
  int result = 0;
  if (child < 0) {
    result = SystemCode(errno);
  } else {
    // The parent has to close its own write end, or the read below would never see end of file
    // after a successful exec.
    close(report[1]);
    // The value -1 marks the end as closed; only after a failed fork is it still open for the
    // cleanup below.
    report[1] = -1;
    int error = 0;
    ssize_t n = 0;
    do {
      n = read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    // A full int means that exec failed. End of file gives n = 0 and leaves the result at 0.
    if (n == static_cast<ssize_t>(sizeof error)) result = SystemCode(error);
    int status = 0;
    // The child is waited for even when its exec failed, so no zombie process is left; an
    // interrupted wait is resumed.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  if (report[1] >= 0) close(report[1]);
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
  return result;
}

void LaunchEditor(App& app) {
  ProgramState& state = app.state;
  const std::vector<std::string> command =
      EditorCommand(state.programDirectory, state.editorFileName, state.activeDirectory,
                    state.lastDataFileName);
  if (command.empty()) {
    EditorMissingNotice(app);
    return;
  }
  Console& console = app.console;
  SetFullWindow(app.screen);
  console.ClearWindow();
  // The cleared screen is sent out before the backend hands the terminal over to the other
  // program.
  console.Present();
  console.Backend().BeginExternalOutput();
  const int code = RunProgramDirectly(command);
  console.Backend().EndExternalOutput();
  // This first pause comes before the frame is redrawn, so that whatever is on the screen can
  // still be read. A code of -1 skips it, because no program was started.
  if (code > 0) {
    console.Write("\nPress any key to continue...");
    WaitAnyKey(app.console);
  }
  if (code != 0) {
    DrawScreenFrame(app.screen);
    SetContentWindow(app.screen, 1, 1);
    console.Write("\n\n");
    if (code == kNotEnoughMemory) {
      console.Write(" Not enough memory to run editor.");
    } else if (code == kFileNotFound) {
      console.Write(" File not found.");
    } else if (code > 0) {
      console.Write(" DOS error " + FormatInteger(code) + " has occurred while " +
                    "trying to run the editor.");
    } else {
      console.Write(" Cannot run editor.");
    }
    console.Write("\n\n Press any key to continue...");
    WaitAnyKey(app.console);
    return;
  }
  const std::string current = CurrentDirectory();
  // An empty answer means that the directory could not be determined, and the earlier value is
  // kept.
  if (!current.empty()) state.currentDirectory = current;
  // The active directory follows only when the current directory differs from the last known one;
  // otherwise an active directory chosen separately is preserved.
  if (state.currentDirectory != state.lastKnownDirectory) {
    state.activeDirectory = state.currentDirectory;
    state.lastKnownDirectory = state.currentDirectory;
  }
}

}  // namespace zephon
