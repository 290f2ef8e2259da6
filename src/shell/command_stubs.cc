// Commands not built yet return to the menu at once. Each definition moves
// to its own folder when the command is built, and leaves this file.
#include "shell/commands.h"

namespace zephon {

void ComputeTransferFunctions(App& app) { app.state.transferFunctionsCurrent = true; }
void RecomputeCircuitFunctions(App&) {}
void OptimiseSpl(App&) {}
void OptimiseImpedance(App&) {}
void PlotSystemResponses(App&) {}
void ListResponseTables(App&) {}
void ListComponentValues(App&) {}
void ChangeTargetPosition(App&) {}
void ChangeTargetSensitivity(App&) {}
void LaunchEditor(App&) {}

}  // namespace zephon
