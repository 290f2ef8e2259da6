// The nodal solver of the passive crossover network.
//
// Units: admittances in siemens, omega in rad/s, node voltages in volts per
// volt of input (the source holds node 1 at 1 V), currents in amperes.
//
// Node 0 is ground, node 1 the input, nodes 2..N the unknowns, N the highest
// node number any component or SPK branch uses (at most 60).
//
// Recipe:
//   1. AssembleMatrix builds the symmetric nodal admittance matrix of nodes
//      0..N and the right-hand side that the 1 V source injects;
//   2. FactorMatrix eliminates rows and columns 2..N in place, with partial
//      pivoting (the first row wins a tie) and skipping exact zeros;
//   3. SolveFactored turns rhs[2..N] into the solution; it may be called again
//      with other right-hand sides (the optimiser's adjoint systems) as long as
//      the matrix is not assembled anew.
// SolveNetwork does all three for one frequency point and keeps a copy of the
// node voltages in nodeVoltage; InputCurrent then gives the source current.
//
// A computation that solves one circuit at many points (a transfer-function
// computation, an optimiser run) calls PrepareNetworkPattern first: the
// solver then stamps, factors and substitutes over the lists of the
// network's pattern (network_pattern.h) at every point that allows it, and
// the dense way above at the others, with the same results to the bit.
//
// A group of nodes tied to neither ground nor the source (through non-zero
// admittances at that frequency), a column with no non-zero candidate from
// the diagonal down, or a solution that is not finite makes the point
// singular: every node voltage 0..N, node 1 included,
// is set to 0, so the point's levels read -999.0 dB and its source current
// is 0. The caller counts such points.
//
// The record is about 62 KB and allocates nothing per point (a pattern takes
// its lists when it is found); keep one per computation.
#ifndef ZEPHON_CIRCUIT_NETWORK_SOLVER_H_
#define ZEPHON_CIRCUIT_NETWORK_SOLVER_H_

#include <array>
#include <cstdint>
#include <span>

#include "core/base/complex.h"
#include "core/base/complex_arithmetic.h"
#include "core/circuit/network_pattern.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

inline constexpr int kMatrixSize = 62;  // nodes 0..61
inline constexpr int kFirstUnknownNode = 2;

// Two planes of doubles; element (r, c) is row r, column c. The admittances
// arrive as singles, but they are summed and eliminated in double precision:
// a resistor near the optimiser's bound of 1E-10 ohm has a conductance ten
// decimal orders above the rest of its node, and single-precision sums would
// drop the rest and leave the point meaningless.
//
// The planes are left as they are on default construction (a solver made
// by std::make_unique_for_overwrite costs no clearing of 61 KB per
// computation): AssembleMatrix writes rows and columns 0..N before anything
// reads them, and PrepareNetworkPattern clears row 0.
struct NodalMatrix {
  std::array<std::array<double, kMatrixSize>, kMatrixSize> re;
  std::array<std::array<double, kMatrixSize>, kMatrixSize> im;

  // Element (row, column) rounded to singles.
  Complex At(int row, int column) const {
    return {static_cast<float>(re[row][column]), static_cast<float>(im[row][column])};
  }
  void Set(int row, int column, Complex value) {
    re[row][column] = value.re;
    im[row][column] = value.im;
  }
};

enum class SolveStatus : uint8_t { Solved, Singular };

struct CircuitSolver {
  NodalMatrix matrix;
  // Right-hand side before SolveFactored, solution after it.
  NodeVector rhs{};
  // The node voltages of the last SolveNetwork.
  NodeVector nodeVoltage{};
  std::array<int16_t, kMatrixSize> pivotRow{};
  // 1 / |pivot|^2 of each column.
  std::array<double, kMatrixSize> pivotScale{};
  // N of the last assembly.
  int nodeCount = 0;
  // Set by FactorMatrix when a column had no pivot; SolveFactored then
  // yields zeros.
  bool singular = false;
  // Set by AssembleMatrix when a group of free nodes reaches neither ground
  // nor the input; FactorMatrix then reports the point singular.
  bool floatingNodes = false;
  // The network's pattern once PrepareNetworkPattern has found it.
  NetworkPattern pattern;
  // Set when the last SolveNetwork factored over the pattern's lists: the
  // factors are then in pattern.value, and of the matrix only row 0 holds
  // that point's entries.
  bool factoredByPattern = false;
  // Points the pattern's solver left to the dense way (an admittance that
  // was zero or not finite), counted from PrepareNetworkPattern on.
  int densePoints = 0;
};

// The highest node number that a component or an SPK branch uses.
int HighestNode(const SystemDescription& description);

// True when every component and SPK branch joins two nodes within 0..60
// with node1 < node2 (a branch may name its nodes either way round), and
// every branch names a driver 1..4: the shape the
// solver needs. The data validity check guarantees it for valid data.
bool NetworkShapeValid(const SystemDescription& description);

// The admittance of a component at omega (rad/s), in siemens. Inline: the
// pattern's stamps take one per component at every point.
inline Complex ComponentAdmittance(const Component& c, float omega) {
  switch (c.kind) {
    case ComponentKind::Res:
      return {static_cast<float>(1.0 / c.value), 0.0f};
    case ComponentKind::Cap:
      return {0.0f, static_cast<float>(static_cast<double>(omega) * c.value)};
    case ComponentKind::Ind: {
      const Complex z{c.resistance,
                      static_cast<float>(static_cast<double>(omega) * c.value)};
      return ComplexOp({1.0f, 0.0f}, '/', z);
    }
  }
  return {};
}

// Finds the pattern of the description's network for the solves that
// follow, unless the solver holds the one of a network of the same shape
// already; resets densePoints. The shape must be valid (NetworkShapeValid).
// Every later SolveNetwork on this solver must be for a network of that shape
// (its component values may change) until the pattern is prepared again.
void PrepareNetworkPattern(CircuitSolver& solver, const SystemDescription& description);

// Matrix and right-hand side for omega (rad/s) at frequency point k (1..101),
// whose driverAdmittance values the SPK branches take.
void AssembleMatrix(CircuitSolver& solver, const SystemDescription& description,
                    const ResponseStore& store, float omega, int k);

// Factors rows and columns 2..N in place.
SolveStatus FactorMatrix(CircuitSolver& solver);

// Replaces rhs[2..N] by the solution of the factored system; rhs[0] and
// rhs[1] are neither read nor written. After a singular factorisation
// rhs[2..N] become 0.
void SolveFactored(CircuitSolver& solver);
// The same for up to kSweepWidth right-hand sides of one's own in one
// sweep over the factors, each one handled exactly as SolveFactored would.
void SolveFactored(const CircuitSolver& solver, std::span<NodeVector> rhs);

// The complete solve of one frequency point; afterwards rhs and nodeVoltage
// hold the node voltages 0..N (all 0 when Singular).
SolveStatus SolveNetwork(CircuitSolver& solver, const SystemDescription& description,
                         const ResponseStore& store, float omega, int k);

// Entry (row, column) of the factors of the last SolveNetwork, rows and
// columns 2..N, in the precision of the elimination, whichever way the
// point was factored.
Wide FactorEntry(const CircuitSolver& solver, int row, int column);

// The current the 1 V source delivers (the total current into ground), from
// the node voltages of the last SolveNetwork and row 0 of the matrix. With a
// 1 V source it is the input admittance. 0 after a singular solve.
Complex InputCurrent(const CircuitSolver& solver);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_NETWORK_SOLVER_H_
