// The main menu: fourteen commands, A to N, and the exit confirmation.
#ifndef ZEPHON_APP_MAIN_MENU_H_
#define ZEPHON_APP_MAIN_MENU_H_

#include "tui/ui/app.h"

namespace zephon {

// The command letters' numbers: A = 1 ... N = 14.
enum MenuCommand {
  kInvokeEditor = 1,
  kPlotResponses,
  kListTables,
  kDirectoryOfFiles,
  kFrequencyParameters,
  kPlottingParameters,
  kListComponents,
  kOptimise,
  kReadDataFile,
  kTargetCoordinates,
  kTargetSensitivity,
  kActiveDirectory,
  kRecalculate,
  kExitProgram,
};

// Draws the frame and the menu, reads a command letter (keys outside A to N
// are ignored and not echoed; N asks for confirmation) and returns its
// number with the work area cleared and set as the window.
MenuCommand MainMenu(App& app);

}  // namespace zephon

#endif  // ZEPHON_APP_MAIN_MENU_H_
