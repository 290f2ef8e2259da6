#include "tui/app/program.h"

#include <unistd.h>

#include <cstdio>

#include "core/base/configuration_file.h"
#include "core/base/path_helpers.h"
#include "tui/app/command_dispatch.h"
#include "tui/app/main_menu.h"
#include "tui/app/title_screen.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

constexpr int kColourTextMode = 3;
constexpr int kLightCyan = 11;
constexpr int kYellow = 14;

// Loads the configuration file when there is one; a file that fails leaves
// the defaults and is named on the title screen. The exit writes the settings
// over it, so the unusable file (perhaps edited by hand, one line wrong) is
// first kept under the next free ".bad" name; when that fails, the exit
// leaves the file alone rather than lose it.
void LoadSavedSettings(App& app) {
  app.state.configDirectory = ConfigurationDirectory();
  if (app.state.configDirectory.empty()) return;
  const std::string path = app.state.configDirectory + app.state.configFileName;
  if (access(path.c_str(), F_OK) != 0)
    return;  // no file yet: the defaults stay, silently
  const std::string problem = LoadConfiguration(path, app.settings);
  if (problem.empty()) return;
  const std::string kept = KeepUnusableConfiguration(path);
  if (!kept.empty()) {
    ShowTitleNotice(app, app.state.configFileName + " not used: " + problem,
                    "The default settings stay; the file is kept as " + kept + ".");
  } else {
    app.state.configDirectory.clear();
    ShowTitleNotice(app, app.state.configFileName + " not used: " + problem,
                    "The default settings stay; the file will not be replaced.");
  }
}

}  // namespace

bool StartUp(App& app, const std::string& dataFileName, ProgramOutcome& outcome) {
  ProgramState& state = app.state;
  state.programDirectory.clear();
  state.programBaseName = "ZEPHON";
  const std::string directory = LocateProgramDirectory("zephon");
  if (directory.empty()) {
    outcome.exitCode = 0;
    outcome.messages = {"PROGRAM EXECUTION TERMINATED", "",
                        "Cannot find the directory containing the main program."};
    return false;
  }
  state.programDirectory = DirectoryWithSlash(directory);
  state.startupTextMode = kColourTextMode;
  if (state.colourDisplay) {
    ColourTextMode(app.screen, state.colourDisplay, kColourTextMode);
    ColourTextColor(app.console, state.colourDisplay, kLightCyan);
    ColourTextBackground(app.console, state.colourDisplay, 0);
  }
  ShowTitleScreen(app);
  state.editorFileName = "zephoned";
  state.configFileName = "ZEPHON.CFG";
  state.currentDirectory = CurrentDirectory();
  if (state.currentDirectory.empty()) state.currentDirectory = "/";
  state.lastKnownDirectory = state.currentDirectory;
  state.activeDirectory = state.currentDirectory;
  ApplyDefaultSettings(app.settings, state);
  LoadSavedSettings(app);
  app.design.SetAnalysis(app.settings.analysis);
  app.design.Clear();
  app.console.GotoXY(24, 25);
  app.console.Write("Press any key to continue.... ");
  WaitAnyKey(app.console);
  ColourTextColor(app.console, state.colourDisplay, kYellow);
  SetFullWindow(app.screen);
  app.console.ClearWindow();
  DrawScreenFrame(app.screen);
  SetContentWindow(app.screen, 1, 1);
  ReadStartupData(app, dataFileName);
  app.console.ClearWindow();
  // Data that cannot be analysed are not computed: the commands that need
  // the results stay unavailable until a usable file is read.
  if (CanComputeTransferFunctions(app)) ComputeTransferFunctions(app);
  return true;
}

void MainLoop(App& app, ProgramOutcome& outcome) {
  for (;;) {
    const MenuCommand command = MainMenu(app);
    if (command == kExitProgram) {
      ExitProgram(app, outcome);
      return;
    }
    RunCommand(app, command);
  }
}

void ExitProgram(App& app, ProgramOutcome& outcome) {
  Console& console = app.console;
  SetContentWindow(app.screen, 0, 0);
  console.ClearWindow();
  console.GotoXY(1, 2);
  console.Write(" Please wait...");
  if (app.state.saveSettingsOnExit && !app.state.configDirectory.empty()) {
    const std::string path = app.state.configDirectory + app.state.configFileName;
    const std::string problem = SaveConfiguration(path, app.settings);
    if (!problem.empty()) {
      outcome.messages.push_back("zephon: the settings were not saved in " + path + ": " +
                                 problem);
    }
  }
  app.design.Clear();
  console.Write("\n\n END OF EXECUTION\n");
  RefreshStatusPanel(app.screen);
  SetFullWindow(app.screen);
  console.GotoXY(80, 24);
  console.Present();
  outcome.exitCode = 0;
  outcome.exited = true;
}

ProgramOutcome RunProgram(App& app, const std::string& dataFileName) {
  ProgramOutcome outcome;
  if (StartUp(app, dataFileName, outcome)) MainLoop(app, outcome);
  return outcome;
}

}  // namespace zephon
