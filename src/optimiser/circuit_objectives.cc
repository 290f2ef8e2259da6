/*
 * Computes how far a circuit's sound pressure or input current lies from its target, with the
 * derivatives by the variable components. At each frequency SolveNetwork supplies the node
 * voltages, and one further substitution leaves adjoint voltages in solver.rhs, from which a
 * single product per component gives its derivative. Since rhs is overwritten by the next
 * residual, sensitivities must be taken straight after the residual they belong to. The objective
 * classes own the solver and reduce a run to one sum of squares, or to kUnusableSquares if it
 * cannot be used.
 */
#include "optimiser/circuit_objectives.h"

#include <cassert>
#include <cmath>

#include "base/complex_arithmetic.h"
#include "base/units.h"
#include "optimiser/circuit_variables.h"

namespace zephon {

namespace {


// Parts up to 1e18 pass, as their squares still fit a float; a part of 5e18 becomes 1e15 with its
// sign kept.
float GuardPart(float x) { return std::fabs(x) > 1.0E18f ? SignOf(x) * 1.0E15f : x; }

float SquaredMagnitude(Complex z) {
  return static_cast<float>(static_cast<double>(z.re) * z.re +
                            static_cast<double>(z.im) * z.im);
}

// d level / dx = 2 (10 / ln 10) Re(conj(z) dz) / |z|^2, times the weight.
double LevelDerivative(Complex z, float squaredMagnitude, Complex dz, double weight) {
  // The halved constant goes with the logarithm of a square. At weight 1, dz = 0.01 z gives about
  // 0.087 dB.
  return weight * 2.0 * (0.5 * kDecibelsPerNeper) *
         ((z.re / squaredMagnitude) * static_cast<double>(dz.re) +
          (z.im / squaredMagnitude) * static_cast<double>(dz.im));
}

// q times the derivative of c's admittance with respect to its variable.
Complex TimesAdmittanceDerivative(const Component& c, Complex q, float omega) {
  switch (c.kind) {
    case ComponentKind::Res: {  // y = 1/R, x = ln R: dy/dx = -1/R
      const double t = -1.0 / c.value;
      return {static_cast<float>(t * q.re), static_cast<float>(t * q.im)};
    }
    case ComponentKind::Cap: {  // y = j omega C: dy/dx = j omega C
      // Multiplying by j swaps the two parts and negates the new real one.
      const double t = static_cast<double>(omega) * c.value;
      return {static_cast<float>(-t * q.im), static_cast<float>(t * q.re)};
    }
    case ComponentKind::Ind: {  // y = 1/(Rs + j t), t = omega L: dy/dx = -j t / (Rs + j
                                // t)^2
      const double t = static_cast<double>(omega) * c.value;
      const double rs = c.resistance;
      // Numerator and denominator are both divided by t: (Rs + j t)^2 / t = Rs^2 / t - t + 2 j Rs,
      // and -j q is {q.im, -q.re}. So t must not be zero. With Rs = 0 the result is j q / t.
      return ComplexOp(
          {q.im, -q.re}, '/',
          {static_cast<float>(rs * rs / t - t), static_cast<float>(2.0 * rs)});
    }
  }
  return {};
}

// q = (x[a1] - x[a2]) (V[a1] - V[a2]): adjoint voltage times voltage across c.
Complex AdjointProduct(const CircuitSolver& solver, const Component& c) {
  // Both differences take the nodes in the same order, so exchanging a component's ends leaves the
  // product unchanged.
  const Complex a = ComplexOp(solver.rhs[c.node1], '-', solver.rhs[c.node2]);
  const Complex u =
      ComplexOp(solver.nodeVoltage[c.node1], '-', solver.nodeVoltage[c.node2]);
  return ComplexOp(a, '*', u);
}

// After an adjoint substitution: the fixed nodes have no adjoint voltage.
// (Cleared whatever N is: with N <= 1 no substitution runs, and the adjoint
// right-hand side must not be mistaken for a solution.)
void ClearFixedNodes(CircuitSolver& solver) {
  solver.rhs[0] = {};
  solver.rhs[1] = {};
}

}  // namespace

// Returns z together with its own squared magnitude, so that level and derivative rest on the same
// value. The floor of 1e-17 keeps the logarithm finite, at -340 dB.
Complex GuardedLevelValue(Complex z, float& squaredMagnitude) {
  z.re = GuardPart(z.re);
  z.im = GuardPart(z.im);
  squaredMagnitude = SquaredMagnitude(z);
  if (squaredMagnitude <= 1.0E-34f) {
    z = {1.0E-17f, 0.0f};
    squaredMagnitude = SquaredMagnitude(z);
  }
  return z;
}

float GuardedJacobianEntry(float value) {
  // Since no entry stays exactly zero, a component without effect does not leave a column of
  // zeros.
  if (value == 0.0f) return 1.0E-10f;
  if (std::fabs(value) > 1.0E15f) return SignOf(value) * 1.0E15f;
  return value;
}

// Needs SolveNetwork to have run for this k, as it uses the node voltages and the factored matrix.
// Leaves the adjoint voltages for point p in solver.rhs for PressureSensitivity.
PressureResidual SplResidual(CircuitSolver& solver, const SystemDescription& description,
                             const ResponseStore& store, int p, int k, float pointWeight,
                             float frequencyWeight) {
  const int n = solver.nodeCount;
  // Branches may share nodes and their terms are summed below, so the right-hand side must start
  // from zero.
  for (int i = 0; i <= n; ++i) solver.rhs[i] = {};
  Complex s;
  for (const SpkBranch& branch : description.branches) {
    const Complex h = store.branchResponse[branch.number].driverResponse[k][p];
    const Complex across = ComplexOp(solver.nodeVoltage[branch.node2], '-',
                                     solver.nodeVoltage[branch.node1]);
    s = ComplexOp(s, '+', ComplexOp(h, '*', across));
    // The pressure is the sum of h (V[node2] - V[node1]); the right-hand side is minus its
    // derivative by the node voltages. That sign lets the adjoint product be used without a
    // further change of sign.
    solver.rhs[branch.node2] = ComplexOp(solver.rhs[branch.node2], '-', h);
    solver.rhs[branch.node1] = ComplexOp(solver.rhs[branch.node1], '+', h);
  }
  if (n > 1) SolveFactored(solver);
  ClearFixedNodes(solver);

  PressureResidual result;
  result.pressure = GuardedLevelValue(s, result.squaredMagnitude);
  const double level =
      std::log(static_cast<double>(result.squaredMagnitude)) * (0.5 * kDecibelsPerNeper);
  // A level of 92 dB against a target of 90 dB, with weights 1 and 0.5, gives a residual of 1.
  result.residual = static_cast<float>(static_cast<double>(pointWeight) *
                                       frequencyWeight * (level - store.targetSpl[k]));
  return result;
}

// The target is stored as an admittance level, so the current's level is compared with it
// directly; 8 ohms corresponds to about -18.06 dB. Afterwards solver.rhs holds the adjoint
// voltages for CurrentSensitivity.
CurrentResidual ImpedanceResidual(CircuitSolver& solver, float targetLevel, float weight,
                                  Complex current) {
  CurrentResidual result;
  result.current = GuardedLevelValue(current, result.squaredMagnitude);
  const double level =
      std::log(static_cast<double>(result.squaredMagnitude)) * (0.5 * kDecibelsPerNeper);
  result.residual = static_cast<float>((level - targetLevel) * weight);

  const int n = solver.nodeCount;
  // Row 0 of the matrix couples node 0 to the unknown nodes, and so tells how the current there
  // follows their voltages.
  for (int i = kFirstUnknownNode; i <= n; ++i) solver.rhs[i] = solver.matrix.At(0, i);
  if (n > 1) SolveFactored(solver);
  ClearFixedNodes(solver);
  return result;
}

// Valid just after SplResidual for the same point and frequency. The driver responses do not
// depend on the components, so the adjoint product is the whole effect.
Complex PressureSensitivity(const CircuitSolver& solver, const Component& c,
                            float omega) {
  return TimesAdmittanceDerivative(c, AdjointProduct(solver, c), omega);
}

Complex CurrentSensitivity(const CircuitSolver& solver, const Component& c, float omega) {
  Complex q = AdjointProduct(solver, c);
  // A component at node 0 carries part of the measured current itself, so its change acts directly
  // as well as through the other nodes. The test relies on such a component having node 0 as
  // node1.
  if (c.node1 == 0) q = ComplexOp(q, '+', solver.nodeVoltage[c.node2]);
  return TimesAdmittanceDerivative(c, q, omega);
}

// With one active point a row is that point's signed residual and its derivatives. With several,
// the row's residual is the root of the summed squares, and the derivatives are combined to match.
// Rows and columns count from 1, so residual needs nf + 1 slots.
Evaluation EvaluateSpl(const ObjectiveContext& context, std::span<float> residual,
                       DenseMatrix& jacobian) {
  const SystemDescription& description = context.description;
  const ResponseStore& store = context.store;
  CircuitSolver& solver = context.solver;
  const int nf = context.grid.count;
  const int nv = jacobian.Columns();
  const int activeCount = description.activePointCount;
  assert(activeCount >= 1 && jacobian.Rows() >= nf);
  // Several active points share each frequency weight: w[k] / sqrt(A), the
  // root kept as a single. The stored weights are left as they are, so
  // thousands of evaluations cannot wear them down by rounding.
  const float weightShare =
      activeCount > 1 ? static_cast<float>(std::sqrt(static_cast<double>(activeCount)))
                      : 1.0f;

  Evaluation evaluation;
  double squares = 0.0;
  for (int k = 1; k <= nf; ++k) {
    residual[k] = 0.0f;
    for (int j = 1; j <= nv; ++j) jacobian(k, j) = 0.0f;
  }
  for (int k = 1; k <= nf; ++k) {
    const float omega = context.grid.Omega(k);
    // The row is still filled in; the count later makes Reported reject the whole evaluation.
    if (SolveNetwork(solver, description, store, omega, k) == SolveStatus::Singular) {
      ++evaluation.singularPoints;
    }
    // With four active points the weight is halved, so four residuals of 2 dB at weight 1 become 1
    // each and their root sum is again 2.
    const float w = static_cast<float>(static_cast<double>(context.weights.frequency[k]) /
                                       weightShare);
    double sumSq = 0.0;
    float res = 0.0f;
    for (int p = 1; p <= static_cast<int>(description.observationPoints.size()); ++p) {
      if (!description.Point(p).active) continue;
      const PressureResidual point =
          SplResidual(solver, description, store, p, k, context.weights.point[p], w);
      res = point.residual;
      sumSq += static_cast<double>(res) * res;
      // Column j belongs to the j-th variable component in list order, in this function and in
      // EvaluateImpedance.
      int j = 1;
      for (const Component& c : description.components) {
        if (!c.variable) continue;
        const Complex e = PressureSensitivity(solver, c, omega);
        const double dres =
            LevelDerivative(point.pressure, point.squaredMagnitude, e,
                            static_cast<double>(context.weights.point[p]) * w);
        // Several points add up residual times derivative, since d sqrt(sum r^2) = sum(r dr) /
        // sqrt(sum r^2). Residuals 3 and 4 with derivatives 1 and 2 give (3 + 8) / 5 = 2.2 after
        // the division below.
        jacobian(k, j) =
            static_cast<float>(jacobian(k, j) + (activeCount == 1 ? dres : dres * res));
        ++j;
      }
    }
    const float rms = static_cast<float>(std::sqrt(sumSq));
    for (int j = 1; j <= nv; ++j) {
      // With a root of zero the sums are zero too; they skip the division and the guard below
      // makes them 1e-10.
      if (activeCount > 1 && rms > 0.0f) jacobian(k, j) = jacobian(k, j) / rms;
      jacobian(k, j) = GuardedJacobianEntry(jacobian(k, j));
    }
    // A single point keeps the sign of its error, while the root for several points is never
    // negative.
    residual[k] = activeCount == 1 ? res : rms;
    squares += static_cast<double>(residual[k]) * residual[k];
  }
  evaluation.squares = static_cast<float>(squares);
  return evaluation;
}

// Works like EvaluateSpl but with one residual per frequency, so no combining over points is
// needed and each derivative goes straight into its column.
Evaluation EvaluateImpedance(const ObjectiveContext& context,
                             std::span<const float> impedanceWeight,
                             std::span<float> residual, DenseMatrix& jacobian) {
  const SystemDescription& description = context.description;
  const ResponseStore& store = context.store;
  CircuitSolver& solver = context.solver;
  const int nf = context.grid.count;
  assert(jacobian.Rows() >= nf);

  Evaluation evaluation;
  double squares = 0.0;
  for (int k = 1; k <= nf; ++k) {
    const float omega = context.grid.Omega(k);
    if (SolveNetwork(solver, description, store, omega, k) == SolveStatus::Singular) {
      ++evaluation.singularPoints;
    }
    // InputCurrent is read before ImpedanceResidual replaces the right-hand side with the adjoint
    // system.
    const CurrentResidual point = ImpedanceResidual(
        solver, store.targetImpedance[k], impedanceWeight[k], InputCurrent(solver));
    residual[k] = point.residual;
    squares += static_cast<double>(point.residual) * point.residual;
    int j = 1;
    for (const Component& c : description.components) {
      if (!c.variable) continue;
      const Complex e = CurrentSensitivity(solver, c, omega);
      jacobian(k, j) = GuardedJacobianEntry(static_cast<float>(
          LevelDerivative(point.current, point.squaredMagnitude, e, impedanceWeight[k])));
      ++j;
    }
  }
  evaluation.squares = static_cast<float>(squares);
  return evaluation;
}

namespace {

// One singular frequency is enough to reject the run. The residuals and the jacobian have been
// written by then all the same.
float Reported(const Evaluation& evaluation) {
  if (evaluation.singularPoints > 0 || !std::isfinite(evaluation.squares)) {
    return kUnusableSquares;
  }
  return evaluation.squares;
}

}  // namespace

// The context is built from *solver_, so solver_ has to be initialised before context_.
CircuitObjective::CircuitObjective(SystemDescription& description,
                                   const FrequencyGrid& grid, const ResponseStore& store)
    : solver_(std::make_unique<CircuitSolver>()),
      context_{description, grid, store, *solver_, {}} {}

void CircuitObjective::SetVariables(std::span<float> x) {
  // The qualifier is needed: the plain name would find this member function instead of the free
  // one.
  zephon::SetVariables(context_.description, x);
}

void CircuitObjective::GetVariables(std::span<float> x) {
  zephon::GetVariables(context_.description, x);
}

SplObjective::SplObjective(SystemDescription& description, const FrequencyGrid& grid,
                           const ResponseStore& store, std::span<const float> weighting)
    : CircuitObjective(description, grid, store) {
  // Set in the body because the base constructor leaves the weights empty; EvaluateSpl reads them
  // on each call.
  context_.weights = WeightsForRun(description, weighting, grid.count);
}

float SplObjective::Evaluate(std::span<float> residual, DenseMatrix& jacobian) {
  return Reported(EvaluateSpl(context_, residual, jacobian));
}

// The weight sqrt(1 / count) turns the sum of squares into the mean squared error in dB; 100
// frequencies give 0.1 each. The extra slot is the unused index 0, and the grid must hold at least
// one frequency.
ImpedanceObjective::ImpedanceObjective(SystemDescription& description,
                                       const FrequencyGrid& grid,
                                       const ResponseStore& store)
    : CircuitObjective(description, grid, store),
      impedanceWeight_(grid.count + 1, static_cast<float>(std::sqrt(1.0 / grid.count))) {}

float ImpedanceObjective::Evaluate(std::span<float> residual, DenseMatrix& jacobian) {
  return Reported(EvaluateImpedance(context_, impedanceWeight_, residual, jacobian));
}

}  // namespace zephon
