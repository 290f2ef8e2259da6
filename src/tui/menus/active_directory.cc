// Command L: changes the process's working directory and makes it the
// program's active directory. A directory the system refuses is asked for
// again with the old one proposed; Esc or an empty entry keeps everything.
#include "tui/menus/active_directory.h"

#include <unistd.h>

#include <string>

#include "core/base/path_helpers.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/line_editor.h"

namespace zephon {

namespace {

constexpr int kMaxDirectoryLength = 67;

// A leading "~/" (or a lone "~") stands for the home folder, as in every
// other path the program asks for.
bool ChangeDirectory(const std::string& path) {
  return chdir(ExpandHome(path).c_str()) == 0;
}

}  // namespace

void ChangeActiveDirectory(App& app) {
  Console& console = app.console;
  SetContentWindow(app.screen, 0, 0);
  console.ClearWindow();
  const std::string oldDirectory = app.state.currentDirectory;
  for (;;) {
    console.GotoXY(2, 2);
    console.Write("New drive/directory: ");
    const EditResult edit = EditFileName(app.console, 2, 4, kMaxDirectoryLength,
                                         DirectoryForChange(oldDirectory));
    const std::string wanted = DirectoryForChange(edit.text);
    if (edit.escaped || wanted.empty()) {
      // Should the old directory have gone meanwhile, the process stays where it is.
      ChangeDirectory(DirectoryForChange(oldDirectory));
      app.state.currentDirectory = oldDirectory;
      return;
    }
    if (ChangeDirectory(wanted)) {
      const std::string now = CurrentDirectory();
      app.state.currentDirectory =
          DirectoryWithSlash(now.empty() ? ExpandHome(wanted) : now);
      break;
    }
  }
  app.state.lastKnownDirectory = app.state.currentDirectory;
  app.state.activeDirectory = app.state.currentDirectory;
}

}  // namespace zephon
