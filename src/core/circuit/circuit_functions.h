// The crossover run over the whole frequency grid: at every point the
// network is solved for a 1 V input, giving the input impedance, each SPK
// branch's filter response (volts across its driver per volt of input), its
// driver-times-filter response at each observation point, and the system
// totals per observation point and combined.
//
// Reads grid.frequency[1..count] (Hz), store.driverAdmittance and each
// branch's driverResponse (from the models). Writes per branch (in
// store.branchResponse) filterResponse[k] and productResponse[k][p]; totalSpl[k][p] (dB),
// totalSplPhase[k][p] (degrees), totalPower[k][p] (dB) for p = 0..M, index 0
// the combined value; inputImpedance[k] (ohms).
//
// A singular point (see network_solver.h) reads -999.0 dB with input
// impedance 0; a point where the source delivers no current has input
// impedance 0. Both are counted in the issues.
#ifndef ZEPHON_CIRCUIT_CIRCUIT_FUNCTIONS_H_
#define ZEPHON_CIRCUIT_CIRCUIT_FUNCTIONS_H_

#include "core/base/frequency_grid.h"
#include "core/circuit/network_solver.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/models/computation_progress.h"

namespace zephon {

// False, with every result of the grid set as for a singular point but not
// counted, when the circuit's shape is one the solver cannot index (see
// NetworkShapeValid); the data validity check rules that out for valid data.
bool ComputeCircuitFunctions(const SystemDescription& description,
                             const FrequencyGrid& grid, ResponseStore& store,
                             CircuitSolver& solver, ComputationProgress& progress,
                             ComputationIssues& issues);
// The same with a solver of its own.
bool ComputeCircuitFunctions(const SystemDescription& description,
                             const FrequencyGrid& grid, ResponseStore& store,
                             ComputationProgress& progress, ComputationIssues& issues);

// The branch and total values of point k from nodeVoltage (nodes 0..N), the
// voltages SolveNetwork has just produced for that point.
void ComputeSystemTotals(const SystemDescription& description, ResponseStore& store,
                         int k, const std::array<Complex, kMatrixSize>& nodeVoltage);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_CIRCUIT_FUNCTIONS_H_
