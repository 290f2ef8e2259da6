// The program's top level: start-up, the main loop and the exit.
#ifndef ZEPHON_APP_PROGRAM_H_
#define ZEPHON_APP_PROGRAM_H_

#include <string>
#include <vector>

#include "tui/ui/app.h"

namespace zephon {

// How a run ended: the exit code, and the lines to show on standard error
// once the terminal is given back (for example a configuration file that
// could not be saved).
struct ProgramOutcome {
  int exitCode = 0;
  bool exited = false;  // ended through the exit command
  std::vector<std::string> messages;
};

// Start-up from the program directory to the first computation: title box,
// file names and directories, default settings and the configuration file,
// frequency grid, cleared description, the key press, the frame, the data
// (dataFileName, or the built-in sample when empty) and the transfer
// functions. False when the program directory cannot be found (the outcome
// then says why).
bool StartUp(App& app, const std::string& dataFileName, ProgramOutcome& outcome);

// The main menu and its commands until the user exits.
void MainLoop(App& app, ProgramOutcome& outcome);

// Command N: saves the settings when they are marked for saving, clears the
// description, writes " END OF EXECUTION" and leaves the whole screen as the
// window.
void ExitProgram(App& app, ProgramOutcome& outcome);

// StartUp, then MainLoop.
ProgramOutcome RunProgram(App& app, const std::string& dataFileName);

}  // namespace zephon

#endif  // ZEPHON_APP_PROGRAM_H_
