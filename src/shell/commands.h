// The commands of the main menu and the operations the shell calls on the
// other subsystems. Each is defined in the folder that carries it out.
#ifndef ZEPHON_SHELL_COMMANDS_H_
#define ZEPHON_SHELL_COMMANDS_H_

#include <string>

#include "shell/app.h"

namespace zephon {

// Reads the data file named at start-up, or the built-in sample when the
// name is empty, with the reading screen and the validity check.
void ReadStartupData(App& app, const std::string& fileName);
// Command I: asks for the file name and reads it (the shell then offers the
// recalculation).
void ReadDataFileCommand(App& app);
// Driver, target and geometry functions, then the circuit; sets
// transferFunctionsCurrent.
void ComputeTransferFunctions(App& app);
// The circuit step alone (after an optimisation).
void RecomputeCircuitFunctions(App& app);

void OptimiseSpl(App& app);
void OptimiseImpedance(App& app);
void PlotSystemResponses(App& app);
void ListResponseTables(App& app);
void ListComponentValues(App& app);
// Returns true when the frequency grid changed.
bool FrequencyMenu(App& app);
void PlottingMenu(App& app);
void ChangeTargetPosition(App& app);
void ChangeTargetSensitivity(App& app);
void DirectoryListing(App& app);
void ChangeActiveDirectory(App& app);
void LaunchEditor(App& app);

}  // namespace zephon

#endif  // ZEPHON_SHELL_COMMANDS_H_
