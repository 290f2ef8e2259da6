// Reading a data file: at start-up (the file named on the command line, or
// the built-in sample) and by main-menu command I. A file that cannot be
// opened is reported and the description already held is left as it was;
// only a file that opened is read, which first clears the description.
#include "tui/screens/data_file_command.h"

#include <string>

#include "core/base/path_helpers.h"
#include "core/engine/design.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/line_editor.h"
#include "tui/ui/reading_screen.h"

namespace zephon {
namespace {

constexpr int kNameColumn = 2;
constexpr int kNameRow = 4;
constexpr int kNameLength = 76;

void ShowOpenFailure(App& app, const std::string& name, const std::string& reason) {
  SetContentWindow(app.screen, 0, 0);
  Console& console = app.console;
  console.ClearWindow();
  console.GotoXY(1, 2);
  console.Write(" Cannot open data file " + Printable(FitName(name, 54)));
  console.GotoXY(1, 4);
  console.Write(" " + Printable(reason));
  console.GotoXY(1, 6);
  // At start-up there are no earlier data to keep.
  console.Write(app.design.Description().dataRead()
                    ? " The data read before are kept. Press any key to continue..."
                    : " No data file has been read. Press any key to continue...");
  WaitAnyKey(app.console);
}

bool IsSampleName(std::string name) {
  UpperCase(name);
  return name == Design::SampleName();
}

// Reads the built-in sample.
void ReadSample(App& app) {
  SetContentWindow(app.screen, 1, 1);
  ConsoleReadingReport report(app.console);
  app.design.Read("", &report);
  app.state.dataFileName = std::string(Design::SampleName());
}

// Reads the file the user named; false when it could not be opened.
bool ReadNamedFile(App& app, const std::string& name) {
  if (IsSampleName(name) && !FileExists(name)) {
    ReadSample(app);
    return true;
  }
  const std::string path = CompleteFilePath(name);
  if (path.empty()) {
    ShowOpenFailure(app, name, "The current directory cannot be read");
    return false;
  }
  // The reading screen's window is set before the file is opened; a file
  // that does not open is told in the whole work area.
  SetContentWindow(app.screen, 1, 1);
  ConsoleReadingReport report(app.console);
  const ReadResult result = app.design.Read(path, &report);
  if (!result.opened) {
    ShowOpenFailure(app, path, result.openError);
    return false;
  }
  app.state.lastDataFileName = path;
  app.state.dataFileName = path;
  return true;
}

// The name last read, as the field can hold it: a path too long for the
// field is proposed relative to the working directory when it lies below it,
// and not at all when it still does not fit (a cut name would name another
// file).
std::string Proposal(const App& app) {
  const std::string& last = app.state.dataFileName;
  if (last.empty()) return std::string(Design::SampleName());
  if (last.size() <= static_cast<size_t>(kNameLength)) return last;
  const std::string directory = CurrentDirectory();
  if (!directory.empty() && last.starts_with(directory) &&
      last.size() - directory.size() <= static_cast<size_t>(kNameLength)) {
    return last.substr(directory.size());
  }
  return {};
}

}  // namespace

void ReadStartupData(App& app, const std::string& fileName) {
  if (fileName.empty()) {
    ReadSample(app);
    return;
  }
  ReadNamedFile(app, fileName);
}

bool ReadDataFileCommand(App& app) {
  SetContentWindow(app.screen, 0, 0);
  Console& console = app.console;
  console.ClearWindow();
  console.GotoXY(1, 2);
  console.Write(" Name of the data file to read (Esc returns to the menu):");
  const EditResult result =
      EditFileName(app.console, kNameColumn, kNameRow, kNameLength, Proposal(app));
  std::string name = result.text;
  TrimLeft(name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (result.escaped || name.empty()) return false;
  return ReadNamedFile(app, name);
}

}  // namespace zephon
