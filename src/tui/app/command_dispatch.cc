/*
 * Carries out a main-menu letter once the program state allows it. RunCommand tests each command's
 * condition and calls it; a command whose condition fails simply falls back to the menu. New data
 * or a changed frequency grid leads to OfferRecalculation, which either computes the transfer
 * functions or marks them as not current. OptimisationCommand does its own checking, picks the
 * optimiser from the targets present and then recomputes the circuit. The conditions are read from
 * the design description, the analysis settings and the state held in App.
 */
#include "tui/app/command_dispatch.h"

#include "core/base/number_format.h"
#include "tui/menus/active_directory.h"
#include "tui/menus/directory_listing.h"
#include "tui/menus/frequency_menu.h"
#include "tui/menus/plotting_menu.h"
#include "tui/menus/target_commands.h"
#include "tui/plot/plot_command.h"
#include "tui/reports/component_listing.h"
#include "tui/reports/response_tables.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/editor_launch.h"
#include "tui/screens/optimiser_screen.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

void ClearWorkArea(App& app) {
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
}

// Plots and tables need computed, usable data.
bool ResponsesAvailable(const App& app) {
  return ResponsesCurrent(app) && app.settings.analysis.pointCount >= 1;
}

bool TargetPositionAvailable(const App& app) {
  const SystemDescription& d = app.design.Description();
  // Moving the target position needs current responses as well as a circuit and a target in the
  // data.
  return ResponsesCurrent(app) && d.circuitPresent && d.targetPresent;
}

void PressAnyKey(App& app) {
  app.console.Write(" Press any key to continue...");
  WaitAnyKey(app.console);
}

}  // namespace

bool CanComputeTransferFunctions(const App& app) {
  const SystemDescription& d = app.design.Description();
  // Validity alone is not enough: data without a circuit can be valid and still give nothing to
  // compute here.
  return d.dataValid() && d.circuitPresent;
}

void OfferRecalculation(App& app, RecalculationOffer offer) {
  Console& console = app.console;
  ClearWorkArea(app);
  if (offer == RecalculationOffer::kAfterFrequencyMenu) {
    console.GotoXY(1, 2);
    console.Write(" Recalculate system transfer functions <Y/N> : Y");
  } else {
    SetContentWindow(app.screen, 0, 1);
    console.Write(" Calculate system transfer functions now <Y/N> : Y");
  }
  char answer = 0;
  // Enter takes the Y already shown in the prompt. Keys other than Enter, Y and N are ignored, Esc
  // included, so the question has to be answered.
  do {
    answer = ReadMenuKey(app.screen, false);
  } while (answer != key::kEnter && answer != 'N' && answer != 'Y');
  console.WriteLine();
  if (answer == 'N') {
    // Refusing must clear the flag, because results computed before the change no longer belong to
    // the present data or grid.
    app.state.transferFunctionsCurrent = false;
  } else {
    ComputeTransferFunctions(app);
  }
}

void OptimisationCommand(App& app) {
  Console& console = app.console;
  const SystemDescription& d = app.design.Description();
  const int points = app.settings.analysis.pointCount;
  const int components = d.counts.components;
  const int variables = d.variableCount;
  const bool flagsHold = ResponsesCurrent(app) && d.circuitPresent;
  // An optimisation needs at least as many frequency points as variable components, and never
  // fewer than two points.
  const bool mayProceed =
      flagsHold && components > 0 && variables > 0 && points >= variables && points >= 2;
  if (!mayProceed) {
    // Too few points is reported first: 10 points with 12 variables gives this message. When
    // neither message applies, for example when the counts are fine but the responses are not
    // current, the command returns without a word.
    if (points < variables) {
      ClearWorkArea(app);
      console.Write(" Number of frequency points    = " + FormatInteger(points) + "\n\n");
      console.Write(" Number of variable components = " + FormatInteger(variables) +
                    "\n\n");
      console.Write(" The optimization cannot proceed until the number of\n");
      console.Write(" frequency points is greater than or equal to the   \n");
      console.Write(" number of variable components.\n\n");
      PressAnyKey(app);
    } else if (variables == 0 || components == 0) {
      ClearWorkArea(app);
      console.Write(" Number of components          = " + FormatInteger(components) +
                    "\n\n");
      console.Write(" Number of variable components = " + FormatInteger(variables) +
                    "\n\n");
      console.Write(" The optimization cannot proceed until the number of\n");
      console.Write(" variable components is greater than zero.          \n\n");
      PressAnyKey(app);
    }
    return;
  }
  // Reached only when the counts are in order, so a missing target is the last thing that can stop
  // the run.
  if (!d.targetPresent && !d.targetImpedancePresent) {
    ClearWorkArea(app);
    console.Write(" User TARGET module not defined ... cannot optimize. \n\n");
    PressAnyKey(app);
    return;
  }
  // With a single target its type decides the optimiser; the question further down is asked only
  // when both are present.
  if (d.targetPresent && !d.targetImpedancePresent) {
    OptimiseSpl(app);
  } else if (d.targetImpedancePresent && !d.targetPresent) {
    OptimiseImpedance(app);
  } else {
    ClearWorkArea(app);
    SetContentWindow(app.screen, 20, 6);
    console.WriteLine("Choose desired optimization to be carried out:");
    console.WriteLine();
    console.WriteLine("   S - Sound pressure optimization");
    console.WriteLine("   I - Impedance optimization");
    console.WriteLine();
    console.Write("Select optimization: ");
    char choice = 0;
    do {
      choice = ReadMenuKey(app.screen, false);
    } while (choice != key::kEsc && choice != 'I' && choice != 'S');
    // Leaving here skips the recomputation at the end, since no optimiser has run and the
    // component values are unchanged.
    if (choice == key::kEsc) return;
    if (choice == 'S') {
      OptimiseSpl(app);
    } else {
      OptimiseImpedance(app);
    }
  }
  // The optimiser may have left new component values, so the circuit functions are brought into
  // line with them. The circuit step alone is enough here.
  RecomputeCircuitFunctions(app);
}

void RunCommand(App& app, MenuCommand command) {
  const SystemDescription& d = app.design.Description();
  switch (command) {
    case kInvokeEditor:
      LaunchEditor(app);
      break;
    case kPlotResponses:
      if (ResponsesAvailable(app)) PlotSystemResponses(app);
      break;
    case kListTables:
      if (ResponsesAvailable(app)) ListResponseTables(app);
      break;
    case kDirectoryOfFiles:
      DirectoryListing(app);
      break;
    case kFrequencyParameters:
      // The menu has to stand first in the condition: with the operands swapped, data without a
      // circuit would keep it from opening at all. The offer follows only when the grid changed.
      if (FrequencyMenu(app) && CanComputeTransferFunctions(app)) {
        OfferRecalculation(app, RecalculationOffer::kAfterFrequencyMenu);
      }
      break;
    case kPlottingParameters:
      PlottingMenu(app);
      break;
    case kListComponents:
      // Having read the data is enough for this listing; unlike the plots and tables, it does not
      // need computed responses.
      if (d.dataRead()) ListComponentValues(app);
      break;
    case kOptimise:
      OptimisationCommand(app);
      break;
    case kReadDataFile:
      // When nothing was read nothing changed, and there is nothing to offer.
      if (ReadDataFileCommand(app) && CanComputeTransferFunctions(app)) {
        OfferRecalculation(app, RecalculationOffer::kAfterNewData);
      }
      break;
    case kTargetCoordinates:
      if (TargetPositionAvailable(app)) ChangeTargetPosition(app);
      break;
    case kTargetSensitivity:
      ChangeTargetSensitivity(app);
      break;
    case kActiveDirectory:
      ChangeActiveDirectory(app);
      break;
    case kRecalculate:
      // Asked for outright, so it computes at once without the question that OfferRecalculation
      // puts.
      if (CanComputeTransferFunctions(app)) ComputeTransferFunctions(app);
      break;
    // Nothing happens here for the exit; the case keeps the switch complete.
    case kExitProgram:
      break;
  }
}

}  // namespace zephon
