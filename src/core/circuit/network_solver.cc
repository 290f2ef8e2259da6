/*
 * Solves the nodal equations of one frequency point by one of two routes. SolveNetwork tries the
 * pattern's lists first and otherwise assembles, factors and substitutes the dense matrix; fixing
 * nodes 0 and 1, the check for finite voltages and the copy into nodeVoltage are common to both.
 * The routes keep their factors in different places, so factoredByPattern tells SolveFactored and
 * FactorEntry where to read. Both leave the admittances to ground in row 0 of the matrix, which
 * InputCurrent combines with nodeVoltage. Further right-hand sides can be solved only while the
 * last factors still stand.
 */
#include "core/circuit/network_solver.h"

#include <algorithm>
#include <cmath>

#include "core/base/complex_arithmetic.h"
#include "core/circuit/node_groups.h"
#include "core/circuit/wide_complex.h"

namespace zephon {
namespace {

bool Finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }
bool IsZero(const NodalMatrix& m, int r, int c) {
  return m.re[r][c] == 0.0 && m.im[r][c] == 0.0;
}
Wide Element(const NodalMatrix& m, int r, int c) { return {m.re[r][c], m.im[r][c]}; }
void SetElement(NodalMatrix& m, int r, int c, Wide z) {
  m.re[r][c] = z.re;
  m.im[r][c] = z.im;
}

// Puts admittance y between nodes low < high into the lower triangle; the
// source at node 1 drives the current y into node high. The diagonal, row 0
// and the upper triangle follow in CompleteMatrix.
void StampAdmittance(CircuitSolver& solver, NodeGroups& groups, int low, int high,
                     Complex y) {
  NodalMatrix& m = solver.matrix;
  // An admittance of exactly zero joins nothing, so nodes linked only by it still count as
  // floating at this frequency.
  if (y.re != 0.0f || y.im != 0.0f) groups.Join(low, high);
  // Singles widen exactly; the sums of CompleteMatrix are made in doubles.
  m.re[high][low] -= y.re;
  m.im[high][low] -= y.im;
  if (low == 1) {
    solver.rhs[high] = ComplexOp(solver.rhs[high], '+', y);
  } else if (high == 1) {
    // As low < high, low is 0 here: the value lands in rhs[0], which the substitution skips and
    // SolveNetwork overwrites.
    solver.rhs[low] = ComplexOp(solver.rhs[low], '+', y);
  }
}

// Diagonal = sum of the admittances at the node (those to ground included),
// upper triangle = mirror of the lower one; row 0 keeps minus each node's
// admittance to ground.
void CompleteMatrix(NodalMatrix& m, int n) {
  // Off-diagonal entries hold minus the admittances, so subtracting them adds up the diagonal.
  // With 0.5 S from node 2 to ground and 0.25 S to node 1, row 2 holds -0.5, -0.25 and the
  // diagonal 0.75. Each sum runs in ascending order of the other node, as the pattern's does;
  // another order could round differently and break the bit-for-bit agreement of the routes.
  for (int i = 1; i <= n; ++i) {
    for (int j = 0; j < i; ++j) {
      m.re[i][i] -= m.re[i][j];
      m.im[i][i] -= m.im[i][j];
      m.re[j][i] = m.re[i][j];
      m.im[j][i] = m.im[i][j];
    }
    m.re[0][0] -= m.re[0][i];
    m.im[0][0] -= m.im[0][i];
    // These entries are still the stamped lower triangle; the mirroring above writes only above
    // the diagonal.
    for (int j = i + 1; j <= n; ++j) {
      m.re[i][i] -= m.re[j][i];
      m.im[i][i] -= m.im[j][i];
    }
  }
}

void ZeroSolution(CircuitSolver& solver) {
  for (int i = 0; i <= solver.nodeCount; ++i) solver.rhs[i] = {};
}

// The dense substitution of rhs[2..N] (see SolveFactored).
void SubstituteDense(const CircuitSolver& solver, NodeVector& rhs) {
  const NodalMatrix& m = solver.matrix;
  const int n = solver.nodeCount;
  std::array<Wide, kMatrixSize> x;
  for (int i = kFirstUnknownNode; i <= n; ++i) x[i] = {rhs[i].re, rhs[i].im};
  for (int i = kFirstUnknownNode; i < n; ++i) {
    // Exchange and elimination must alternate column by column: each multiplier belongs to the row
    // order in force when its column was eliminated.
    std::swap(x[i], x[solver.pivotRow[i]]);
    for (int j = i + 1; j <= n; ++j) {
      if (IsZero(m, j, i)) continue;
      x[j] = MinusProduct(x[j], Element(m, j, i), x[i]);
    }
  }
  // The last unknown has no entries to its right, so it needs only the division and starts the
  // back substitution.
  x[n] = DivideByPivot(x[n], Element(m, n, n), solver.pivotScale[n]);
  for (int i = n - 1; i >= kFirstUnknownNode; --i) {
    // A zero entry changes nothing for finite values; skipping it, as the
    // elimination does, saves most of the work on a sparse crossover matrix.
    for (int j = i + 1; j <= n; ++j) {
      if (IsZero(m, i, j)) continue;
      x[i] = MinusProduct(x[i], Element(m, i, j), x[j]);
    }
    x[i] = DivideByPivot(x[i], Element(m, i, i), solver.pivotScale[i]);
  }
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    rhs[i] = {static_cast<float>(x[i].re), static_cast<float>(x[i].im)};
  }
}

// One point over the pattern's lists; false, with nothing solved, when the
// point's admittances do not allow it.
bool SolveByPattern(CircuitSolver& solver, const SystemDescription& description,
                    const ResponseStore& store, float omega, int k, SolveStatus& status) {
  NetworkPattern& p = solver.pattern;
  assert(PatternFits(p, description));
  // A refusal can leave rhs partly written; the dense route clears it in AssembleMatrix before
  // stamping.
  if (!StampPatternValues(p, description, store, omega, k, solver.rhs)) return false;
  solver.nodeCount = p.nodeCount;
  solver.floatingNodes = false;
  solver.factoredByPattern = true;
  // Row 0 for InputCurrent and the impedance adjoint; its other entries
  // stay the zeros that PrepareNetworkPattern put there.
  NodalMatrix& m = solver.matrix;
  m.re[0][0] = m.im[0][0] = 0.0;
  for (int16_t q : p.groundPairs) {
    const Wide y = p.pairValue[q];
    // Ground is the lower node of these pairs, so element 1 is the other node. pairValue already
    // carries the minus sign that the dense row 0 has.
    SetElement(m, 0, p.pairNodes[q][1], y);
    m.re[0][0] -= y.re;
    m.im[0][0] -= y.im;
  }
  // SolveFactored reads singular, nodeCount and factoredByPattern, so all three must be set before
  // it is called.
  solver.singular = !FactorPatternValues(p, solver.pivotRow, solver.pivotScale);
  status = solver.singular ? SolveStatus::Singular : SolveStatus::Solved;
  SolveFactored(solver);
  // True also for a singular point: it has been dealt with, and the dense route must not try it
  // again.
  return true;
}

}  // namespace

void PrepareNetworkPattern(CircuitSolver& solver, const SystemDescription& description) {
  solver.densePoints = 0;
  solver.factoredByPattern = false;
  // Row 0 needs no clearing here: a dense point of the same shape also leaves zeros where nothing
  // joins a node to ground.
  if (PatternFits(solver.pattern, description)) return;
  FindNetworkPattern(solver.pattern, description);
  // The pattern's solves write only the entries of row 0 that a component
  // to ground reaches; the others must be zero.
  solver.matrix.re[0].fill(0.0);
  solver.matrix.im[0].fill(0.0);
}

int HighestNode(const SystemDescription& description) {
  // A description without components and branches gives 0.
  int n = 0;
  for (const Component& c : description.components)
    n = std::max({n, int{c.node1}, int{c.node2}});
  for (const SpkBranch& b : description.branches)
    n = std::max({n, int{b.node1}, int{b.node2}});
  return n;
}

bool NetworkShapeValid(const SystemDescription& description) {
  // With a < b, testing a from below and b from above bounds both. It also rejects a part with
  // both ends on one node.
  auto nodesValid = [](int a, int b) { return a >= 0 && b <= kMaxNode && a < b; };
  for (const Component& c : description.components) {
    if (!nodesValid(c.node1, c.node2)) return false;
  }
  for (const SpkBranch& b : description.branches) {
    const int low = std::min(b.node1, b.node2), high = std::max(b.node1, b.node2);
    if (!nodesValid(low, high) || b.driver < 1 || b.driver > kMaxDrivers) return false;
  }
  return true;
}

void AssembleMatrix(CircuitSolver& solver, const SystemDescription& description,
                    const ResponseStore& store, float omega, int k) {
  assert(NetworkShapeValid(description));
  assert(k >= 1 && k < store.PointSlots());
  const int n = HighestNode(description);
  solver.nodeCount = n;
  solver.singular = false;
  solver.factoredByPattern = false;
  NodalMatrix& m = solver.matrix;
  // Only the block 0..n is cleared; entries beyond it may hold anything and must not be read.
  for (int r = 0; r <= n; ++r) {
    std::fill_n(m.re[r].begin(), n + 1, 0.0);
    std::fill_n(m.im[r].begin(), n + 1, 0.0);
    solver.rhs[r] = {};
  }
  // The groups are built anew at each point because an admittance may be zero at one frequency and
  // not at another.
  NodeGroups groups;
  for (const Component& c : description.components) {
    StampAdmittance(solver, groups, c.node1, c.node2, ComponentAdmittance(c, omega));
  }
  for (const SpkBranch& b : description.branches) {
    StampAdmittance(solver, groups, std::min(b.node1, b.node2),
                    std::max(b.node1, b.node2), store.driverAdmittance[k][b.driver]);
  }
  // This must follow the last stamp, since the diagonal and the mirror are taken from the finished
  // lower triangle.
  CompleteMatrix(m, n);
  solver.floatingNodes = groups.Floating(n);
}

SolveStatus FactorMatrix(CircuitSolver& solver) {
  NodalMatrix& m = solver.matrix;
  const int n = solver.nodeCount;
  solver.singular = false;
  if (solver.floatingNodes) {
    solver.singular = true;
    return SolveStatus::Singular;
  }
  // The last column has no rows to eliminate but is included for its pivot test and its
  // pivotScale, which the substitution needs.
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    double largest = 0.0;
    solver.pivotRow[i] = static_cast<int16_t>(i);
    for (int j = i; j <= n; ++j) {
      const double size = m.re[j][i] * m.re[j][i] + m.im[j][i] * m.im[j][i];
      // A NaN size fails this comparison and is never chosen; a column of nothing but NaN keeps
      // largest at 0 and ends as singular.
      if (size > largest) {
        largest = size;
        solver.pivotRow[i] = static_cast<int16_t>(j);
      }
    }
    const double scale = largest > 0.0 ? 1.0 / largest : 0.0;
    solver.pivotScale[i] = scale;
    // A tiny pivot can pass the first test and fail the second: magnitude 1E-155 squares to
    // 1E-310, whose reciprocal overflows a double.
    if (!(largest > 0.0) || !std::isfinite(scale)) {
      solver.singular = true;
      return SolveStatus::Singular;
    }
    const int p = solver.pivotRow[i];
    if (p != i) {
      // Columns left of i keep their multipliers: SolveFactored replays the
      // eliminations in the order they were made.
      for (int c = i; c <= n; ++c) {
        std::swap(m.re[i][c], m.re[p][c]);
        std::swap(m.im[i][c], m.im[p][c]);
      }
    }
    const Wide pivot = Element(m, i, i);
    for (int j = i + 1; j <= n; ++j) {
      if (IsZero(m, j, i)) continue;
      const Wide multiplier = DivideByPivot(Element(m, j, i), pivot, scale);
      // The multiplier takes the place of the entry it eliminates, where the forward substitution
      // finds it; the update below therefore starts at column i + 1.
      SetElement(m, j, i, multiplier);
      for (int c = i + 1; c <= n; ++c) {
        if (IsZero(m, i, c)) continue;
        SetElement(m, j, c, MinusProduct(Element(m, j, c), multiplier, Element(m, i, c)));
      }
    }
  }
  return SolveStatus::Solved;
}

void SolveFactored(CircuitSolver& solver) {
  // The span overlaps the solver that is passed as const. That works because the substitution
  // reaches right-hand sides only through the span.
  std::span<NodeVector> one(&solver.rhs, 1);
  SolveFactored(solver, one);
}

void SolveFactored(const CircuitSolver& solver, std::span<NodeVector> rhs) {
  const int n = solver.nodeCount;
  assert(rhs.size() <= kSweepWidth);
  if (n < kFirstUnknownNode) return;
  // This test comes before the choice of route because a factorisation that failed stops early and
  // leaves incomplete factors in either.
  if (solver.singular) {
    for (NodeVector& b : rhs)
      std::fill(b.begin() + kFirstUnknownNode, b.begin() + n + 1, Complex{});
    return;
  }
  if (!solver.factoredByPattern) {
    for (NodeVector& b : rhs) SubstituteDense(solver, b);
    return;
  }
  SubstitutePatternValues(solver.pattern, solver.pivotRow, solver.pivotScale, rhs);
}

SolveStatus SolveNetwork(CircuitSolver& solver, const SystemDescription& description,
                         const ResponseStore& store, float omega, int k) {
  SolveStatus status = SolveStatus::Solved;
  if (!solver.pattern.found ||
      !SolveByPattern(solver, description, store, omega, k, status)) {
    // Without a pattern every point is dense by design, so only refusals by an existing pattern
    // are counted.
    if (solver.pattern.found) ++solver.densePoints;
    AssembleMatrix(solver, description, store, omega, k);
    // With no unknown nodes there is nothing to factor, and the status stays Solved.
    if (solver.nodeCount > 1) {
      status = FactorMatrix(solver);
      SolveFactored(solver);
    }
  }
  const int n = solver.nodeCount;
  // Nodes 0 and 1 have known voltages and were left out of the elimination; they are filled in
  // after it.
  solver.rhs[0] = {0.0f, 0.0f};
  solver.rhs[1] = {1.0f, 0.0f};
  if (status == SolveStatus::Solved) {
    for (int i = 0; i <= n; ++i) {
      // Even finite doubles can fail here, as the substitution rounds to singles and values beyond
      // about 3.4E38 become infinite.
      if (!Finite(solver.rhs[i])) status = SolveStatus::Singular;
    }
  }
  if (status == SolveStatus::Singular) {
    // The flag also covers a solution found not finite just above, so that later SolveFactored and
    // InputCurrent calls give zeros.
    solver.singular = true;
    ZeroSolution(solver);
  }
  std::copy_n(solver.rhs.begin(), n + 1, solver.nodeVoltage.begin());
  return status;
}

Wide FactorEntry(const CircuitSolver& solver, int row, int column) {
  if (!solver.factoredByPattern) return Element(solver.matrix, row, column);
  const int slot = PatternSlot(solver.pattern, row, column);
  return slot < 0 ? Wide{} : solver.pattern.value[slot];
}

Complex InputCurrent(const CircuitSolver& solver) {
  const NodalMatrix& m = solver.matrix;
  const auto& v = solver.nodeVoltage;
  Complex current{};
  if (solver.singular) return current;
  // The currents arriving at ground are summed; starting at 1 leaves out the diagonal. With 0.25 S
  // from node 1 to 2 and 0.5 S from 2 to ground, node 2 is at 1/3 V and the current is 1/6 A,
  // matching 4 and 2 ohms in series.
  for (int j = 1; j <= solver.nodeCount; ++j) {
    if (IsZero(m, 0, j)) continue;
    const Complex y{static_cast<float>(-m.re[0][j]), static_cast<float>(-m.im[0][j])};
    current = ComplexOp(current, '+', ComplexOp(ComplexOp(v[j], '-', v[0]), '*', y));
  }
  return current;
}

}  // namespace zephon
