#include "circuit/network_solver.h"

#include <algorithm>
#include <cmath>

#include "base/complex_arithmetic.h"

namespace zephon {
namespace {

// The elimination's own complex numbers.
struct Wide {
  double re = 0.0;
  double im = 0.0;
};

bool Finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }
bool IsZero(const NodalMatrix& m, int r, int c) {
  return m.re[r][c] == 0.0 && m.im[r][c] == 0.0;
}
Wide Element(const NodalMatrix& m, int r, int c) { return {m.re[r][c], m.im[r][c]}; }
void SetElement(NodalMatrix& m, int r, int c, Wide z) {
  m.re[r][c] = z.re;
  m.im[r][c] = z.im;
}

// a - b * c.
Wide MinusProduct(Wide a, Wide b, Wide c) {
  return {a.re - (b.re * c.re - b.im * c.im), a.im - (b.re * c.im + b.im * c.re)};
}

// z / pivot computed as z * conj(pivot) * scale, scale = 1 / |pivot|^2.
Wide DivideByPivot(Wide z, Wide pivot, double scale) {
  return {(pivot.re * z.re + pivot.im * z.im) * scale,
          (pivot.re * z.im - pivot.im * z.re) * scale};
}

// The groups of nodes joined by non-zero admittances, as a union-find
// forest over nodes 0..61.
class NodeGroups {
 public:
  NodeGroups() {
    for (int i = 0; i < kMatrixSize; ++i) parent_[i] = static_cast<int8_t>(i);
  }
  int Root(int i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(int a, int b) { parent_[Root(a)] = static_cast<int8_t>(Root(b)); }
  // True when some free node 2..n reaches neither ground nor the input.
  // Such a group's equations are dependent at every frequency, but rounding
  // often leaves a tiny non-zero pivot instead of an exact zero, which would
  // make the point look solvable at some frequencies and not at others.
  bool Floating(int n) {
    const int ground = Root(0), input = Root(1);
    for (int i = kFirstUnknownNode; i <= n; ++i) {
      const int r = Root(i);
      if (r != ground && r != input) return true;
    }
    return false;
  }

 private:
  std::array<int8_t, kMatrixSize> parent_;
};

// Puts admittance y between nodes low < high into the lower triangle; the
// source at node 1 drives the current y into node high. The diagonal, row 0
// and the upper triangle follow in CompleteMatrix.
void StampAdmittance(CircuitSolver& solver, NodeGroups& groups, int low, int high,
                     Complex y) {
  NodalMatrix& m = solver.matrix;
  if (y.re != 0.0f || y.im != 0.0f) groups.Join(low, high);
  // Singles widen exactly; the sums of CompleteMatrix are made in doubles.
  m.re[high][low] -= y.re;
  m.im[high][low] -= y.im;
  if (low == 1) {
    solver.rhs[high] = ComplexOp(solver.rhs[high], '+', y);
  } else if (high == 1) {
    solver.rhs[low] = ComplexOp(solver.rhs[low], '+', y);
  }
}

// Diagonal = sum of the admittances at the node (those to ground included),
// upper triangle = mirror of the lower one; row 0 keeps minus each node's
// admittance to ground.
void CompleteMatrix(NodalMatrix& m, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 0; j < i; ++j) {
      m.re[i][i] -= m.re[i][j];
      m.im[i][i] -= m.im[i][j];
      m.re[j][i] = m.re[i][j];
      m.im[j][i] = m.im[i][j];
    }
    m.re[0][0] -= m.re[0][i];
    m.im[0][0] -= m.im[0][i];
    for (int j = i + 1; j <= n; ++j) {
      m.re[i][i] -= m.re[j][i];
      m.im[i][i] -= m.im[j][i];
    }
  }
}

Complex ComponentAdmittance(const Component& c, float omega) {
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

void ZeroSolution(CircuitSolver& solver) {
  for (int i = 0; i <= solver.nodeCount; ++i) solver.rhs[i] = {};
}

}  // namespace

int HighestNode(const SystemDescription& description) {
  int n = 0;
  for (const Component& c : description.components)
    n = std::max({n, int{c.node1}, int{c.node2}});
  for (const SpkBranch& b : description.branches)
    n = std::max({n, int{b.node1}, int{b.node2}});
  return n;
}

bool NetworkShapeValid(const SystemDescription& description) {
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
  assert(k >= 1 && k < kPointSlots);
  const int n = HighestNode(description);
  solver.nodeCount = n;
  solver.singular = false;
  NodalMatrix& m = solver.matrix;
  for (int r = 0; r <= n; ++r) {
    std::fill_n(m.re[r].begin(), n + 1, 0.0);
    std::fill_n(m.im[r].begin(), n + 1, 0.0);
    solver.rhs[r] = {};
  }
  NodeGroups groups;
  for (const Component& c : description.components) {
    StampAdmittance(solver, groups, c.node1, c.node2, ComponentAdmittance(c, omega));
  }
  for (const SpkBranch& b : description.branches) {
    StampAdmittance(solver, groups, std::min(b.node1, b.node2),
                    std::max(b.node1, b.node2), store.driverAdmittance[k][b.driver]);
  }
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
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    double largest = 0.0;
    solver.pivotRow[i] = static_cast<int16_t>(i);
    for (int j = i; j <= n; ++j) {
      const double size = m.re[j][i] * m.re[j][i] + m.im[j][i] * m.im[j][i];
      if (size > largest) {
        largest = size;
        solver.pivotRow[i] = static_cast<int16_t>(j);
      }
    }
    const double scale = largest > 0.0 ? 1.0 / largest : 0.0;
    solver.pivotScale[i] = scale;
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
  const NodalMatrix& m = solver.matrix;
  const int n = solver.nodeCount;
  if (n < kFirstUnknownNode) return;
  if (solver.singular) {
    for (int i = kFirstUnknownNode; i <= n; ++i) solver.rhs[i] = {};
    return;
  }
  std::array<Wide, kMatrixSize> x;
  for (int i = kFirstUnknownNode; i <= n; ++i)
    x[i] = {solver.rhs[i].re, solver.rhs[i].im};
  for (int i = kFirstUnknownNode; i < n; ++i) {
    std::swap(x[i], x[solver.pivotRow[i]]);
    for (int j = i + 1; j <= n; ++j) {
      if (IsZero(m, j, i)) continue;
      x[j] = MinusProduct(x[j], Element(m, j, i), x[i]);
    }
  }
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
    solver.rhs[i] = {static_cast<float>(x[i].re), static_cast<float>(x[i].im)};
  }
}

SolveStatus SolveNetwork(CircuitSolver& solver, const SystemDescription& description,
                         const ResponseStore& store, float omega, int k) {
  AssembleMatrix(solver, description, store, omega, k);
  const int n = solver.nodeCount;
  SolveStatus status = SolveStatus::Solved;
  if (n > 1) {
    status = FactorMatrix(solver);
    SolveFactored(solver);
  }
  solver.rhs[0] = {0.0f, 0.0f};
  solver.rhs[1] = {1.0f, 0.0f};
  if (status == SolveStatus::Solved) {
    for (int i = 0; i <= n; ++i) {
      if (!Finite(solver.rhs[i])) status = SolveStatus::Singular;
    }
  }
  if (status == SolveStatus::Singular) {
    solver.singular = true;
    ZeroSolution(solver);
  }
  std::copy_n(solver.rhs.begin(), n + 1, solver.nodeVoltage.begin());
  return status;
}

Complex InputCurrent(const CircuitSolver& solver) {
  const NodalMatrix& m = solver.matrix;
  const auto& v = solver.nodeVoltage;
  Complex current{};
  if (solver.singular) return current;
  for (int j = 1; j <= solver.nodeCount; ++j) {
    if (IsZero(m, 0, j)) continue;
    const Complex y{static_cast<float>(-m.re[0][j]), static_cast<float>(-m.im[0][j])};
    current = ComplexOp(current, '+', ComplexOp(ComplexOp(v[j], '-', v[0]), '*', y));
  }
  return current;
}

}  // namespace zephon
