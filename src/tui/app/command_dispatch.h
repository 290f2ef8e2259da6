// Running a main-menu command: its condition on the program state and the
// description's flags, the command itself, and the recalculation offered
// after the frequency menu and after a new data file.
#ifndef ZEPHON_APP_COMMAND_DISPATCH_H_
#define ZEPHON_APP_COMMAND_DISPATCH_H_

#include "tui/app/main_menu.h"
#include "tui/ui/app.h"

namespace zephon {

// Runs command (not the exit, which ExitProgram carries out). A command whose
// condition fails returns at once; only the optimisation explains why.
void RunCommand(App& app, MenuCommand command);

// The data are read, free of file errors, valid and hold a circuit: what the
// transfer functions need (command M and the recalculation offers).
bool CanComputeTransferFunctions(const App& app);

enum class RecalculationOffer { kAfterFrequencyMenu, kAfterNewData };
// Asks whether to compute the transfer functions now; Enter or Y computes
// them, N marks them out of date. The caller has checked that the offer is
// due.
void OfferRecalculation(App& app, RecalculationOffer offer);

// Command H: checks that an optimisation can run, explains when it cannot,
// asks sound pressure or impedance when both targets exist, runs it and
// recomputes the circuit with the values it left.
void OptimisationCommand(App& app);

}  // namespace zephon

#endif  // ZEPHON_APP_COMMAND_DISPATCH_H_
