#include "core/optimiser/circuit_objectives.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <utility>

#include "core/base/complex_arithmetic.h"
#include "core/base/units.h"
#include "core/optimiser/circuit_variables.h"

namespace zephon {

namespace {

float GuardPart(float x) { return std::fabs(x) > 1.0E18f ? SignOf(x) * 1.0E15f : x; }

float SquaredMagnitude(Complex z) {
  return static_cast<float>(static_cast<double>(z.re) * z.re +
                            static_cast<double>(z.im) * z.im);
}

// d level / dx = 2 (10 / ln 10) Re(conj(z) dz) / |z|^2 times a weight, with
// the factors that do not depend on dz formed once.
struct LevelSlope {
  double Of(Complex dz) const {
    return scale * (re * static_cast<double>(dz.re) + im * static_cast<double>(dz.im));
  }
  double scale = 0.0;
  float re = 0.0f, im = 0.0f;  // z / |z|^2
};

LevelSlope SlopeOf(Complex z, float squaredMagnitude, double weight) {
  return {weight * 2.0 * (0.5 * kDecibelsPerNeper), z.re / squaredMagnitude,
          z.im / squaredMagnitude};
}

// The derivative of a component's admittance with respect to its variable
// at one omega, in the form that multiplies adjoint products.
struct AdmittanceDerivative {
  ComponentKind kind = ComponentKind::Res;
  double t = 0.0;   // RES: -1/R; CAP and IND: omega times the value
  Complex divisor;  // IND: (Rs^2 / t - t, 2 Rs)
  float follow = 0.0f;  // IND: exponent Rs / t, when Rs follows L as L^exponent
};

AdmittanceDerivative DerivativeOf(const Component& c, float omega) {
  AdmittanceDerivative d;
  d.kind = c.kind;
  switch (c.kind) {
    case ComponentKind::Res:  // y = 1/R, x = ln R: dy/dx = -1/R
      d.t = -1.0 / c.value;
      break;
    case ComponentKind::Cap:  // y = j omega C: dy/dx = j omega C
      d.t = static_cast<double>(omega) * c.value;
      break;
    case ComponentKind::Ind: {  // y = 1/(Rs + j t), t = omega L:
                                // dy/dx = -j t / (Rs + j t)^2, and with Rs
                                // = r L^e (dRs/dx = e Rs) -(e Rs + j t) / (Rs + j t)^2
      d.t = static_cast<double>(omega) * c.value;
      const double rs = c.resistance;
      d.divisor = {static_cast<float>(rs * rs / d.t - d.t), static_cast<float>(2.0 * rs)};
      d.follow = static_cast<float>(c.resistanceExponent * rs / d.t);
      break;
    }
  }
  return d;
}

// q times the derivative d of a component of kind kKind.
template <ComponentKind kKind>
Complex TimesDerivative(const AdmittanceDerivative& d, Complex q) {
  if constexpr (kKind == ComponentKind::Res) {
    return {static_cast<float>(d.t * q.re), static_cast<float>(d.t * q.im)};
  } else if constexpr (kKind == ComponentKind::Cap) {
    return {static_cast<float>(-d.t * q.im), static_cast<float>(d.t * q.re)};
  } else if (d.follow == 0.0f) {
    return ComplexOp({q.im, -q.re}, '/', d.divisor);
  } else {  // q (-j - follow) / divisor
    return ComplexOp({q.im - d.follow * q.re, -q.re - d.follow * q.im}, '/', d.divisor);
  }
}

Complex Times(const AdmittanceDerivative& d, Complex q) {
  switch (d.kind) {
    case ComponentKind::Res:
      return TimesDerivative<ComponentKind::Res>(d, q);
    case ComponentKind::Cap:
      return TimesDerivative<ComponentKind::Cap>(d, q);
    case ComponentKind::Ind:
      return TimesDerivative<ComponentKind::Ind>(d, q);
  }
  return {};
}

// What a VARIABLE component's sensitivities need at one point: its nodes,
// the voltage across it and its admittance derivative, found once for all
// observation points.
struct VariableAtPoint {
  int16_t node1 = 0, node2 = 0;
  Complex across;
  AdmittanceDerivative derivative;
};

// u = V[a1] - V[a2], the voltage across c.
Complex Across(const CircuitSolver& solver, const Component& c) {
  return ComplexOp(solver.nodeVoltage[c.node1], '-', solver.nodeVoltage[c.node2]);
}

// (x[a1] - x[a2]) u: adjoint voltage times voltage across the component.
Complex AdjointProduct(const NodeVector& adjoint, int node1, int node2, Complex across) {
  return ComplexOp(ComplexOp(adjoint[node1], '-', adjoint[node2]), '*', across);
}

// The active observation points of one frequency point after their sweep.
struct SweptPoints {
  std::span<const NodeVector> adjoint;
  std::span<const LevelSlope> slope;
  std::span<const float> residual;
  bool onePoint = true;  // the residual is the point's own, not the root sum
};

// Jacobian entry plus the terms of a variable of kind kKind from each point,
// added in the order of the points.
template <ComponentKind kKind>
float AddPointTerms(float entry, const VariableAtPoint& v, const SweptPoints& points) {
  for (size_t r = 0; r < points.adjoint.size(); ++r) {
    const double dres = points.slope[r].Of(TimesDerivative<kKind>(
        v.derivative, AdjointProduct(points.adjoint[r], v.node1, v.node2, v.across)));
    entry =
        static_cast<float>(entry + (points.onePoint ? dres : dres * points.residual[r]));
  }
  return entry;
}

// The pressure s at observation point p and, into adjoint[0..N], the
// adjoint right-hand side -g of its linear form.
Complex PressureAdjointSource(const CircuitSolver& solver,
                              const SystemDescription& description,
                              const ResponseStore& store, int p, int k,
                              NodeVector& adjoint) {
  for (int i = 0; i <= solver.nodeCount; ++i) adjoint[i] = {};
  Complex s;
  for (const SpkBranch& branch : description.branches) {
    const Complex h = store.branchResponse[branch.number].driverResponse[k][p];
    const Complex across = ComplexOp(solver.nodeVoltage[branch.node2], '-',
                                     solver.nodeVoltage[branch.node1]);
    s = ComplexOp(s, '+', ComplexOp(h, '*', across));
    adjoint[branch.node2] = ComplexOp(adjoint[branch.node2], '-', h);
    adjoint[branch.node1] = ComplexOp(adjoint[branch.node1], '+', h);
  }
  return s;
}

PressureResidual PressureLevelResidual(Complex s, const ResponseStore& store, int k,
                                       float pointWeight, float frequencyWeight) {
  PressureResidual result;
  result.pressure = GuardedLevelValue(s, result.squaredMagnitude);
  const double level =
      std::log(static_cast<double>(result.squaredMagnitude)) * (0.5 * kDecibelsPerNeper);
  result.residual = static_cast<float>(static_cast<double>(pointWeight) *
                                       frequencyWeight * (level - store.targetSpl[k]));
  return result;
}

// After an adjoint substitution: the fixed nodes have no adjoint voltage.
// (Cleared whatever N is: with N <= 1 no substitution runs, and the adjoint
// right-hand side must not be mistaken for a solution.)
void ClearFixedNodes(NodeVector& adjoint) {
  adjoint[0] = {};
  adjoint[1] = {};
}

// The residual of the source current I.
CurrentResidual CurrentLevelResidual(Complex current, float targetLevel, float weight) {
  CurrentResidual result;
  result.current = GuardedLevelValue(current, result.squaredMagnitude);
  const double level =
      std::log(static_cast<double>(result.squaredMagnitude)) * (0.5 * kDecibelsPerNeper);
  result.residual = static_cast<float>((level - targetLevel) * weight);
  return result;
}

// The adjoint solution for the source current into solver.rhs.
void CurrentAdjoint(CircuitSolver& solver) {
  const int n = solver.nodeCount;
  for (int i = kFirstUnknownNode; i <= n; ++i) solver.rhs[i] = solver.matrix.At(0, i);
  if (n > 1) SolveFactored(solver);
  ClearFixedNodes(solver.rhs);
}

// True once a running sum of squares, rounded to single as the sum is
// reported, is no longer below a finite bound: the terms still to come are
// not negative, so the sum cannot come out below it.
bool BeyondBound(double squares, float bound) {
  return std::isfinite(bound) && !(static_cast<float>(squares) < bound);
}

}  // namespace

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
  if (value == 0.0f) return 1.0E-10f;
  if (std::fabs(value) > 1.0E15f) return SignOf(value) * 1.0E15f;
  return value;
}

Complex CurrentSensitivity(const CircuitSolver& solver, const Component& c, float omega) {
  Complex q = AdjointProduct(solver.rhs, c.node1, c.node2, Across(solver, c));
  if (c.node1 == 0) q = ComplexOp(q, '+', solver.nodeVoltage[c.node2]);
  return Times(DerivativeOf(c, omega), q);
}

Evaluation EvaluateSpl(const ObjectiveContext& context, std::span<float> residual,
                       DenseMatrix& jacobian, float jacobianBound) {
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

  std::array<VariableAtPoint, kMaxComponents> variables;
  std::array<NodeVector, kMaxObservationPoints> adjoint;
  std::array<Complex, kMaxObservationPoints> pressure;
  std::array<int, kMaxObservationPoints> pointOf{};
  std::array<float, kMaxObservationPoints> pointResidual{};
  std::array<LevelSlope, kMaxObservationPoints> slope;
  assert(nv <= kMaxComponents);

  Evaluation evaluation;
  double squares = 0.0;
  for (int k = 1; k <= nf; ++k) {
    residual[k] = 0.0f;
    for (int j = 1; j <= nv; ++j) jacobian(k, j) = 0.0f;
  }
  for (int k = 1; k <= nf; ++k) {
    const float omega = context.grid.Omega(k);
    if (SolveNetwork(solver, description, store, omega, k) == SolveStatus::Singular) {
      ++evaluation.singularPoints;
    }
    const float w = static_cast<float>(static_cast<double>(context.weights.frequency[k]) /
                                       weightShare);
    int sweep = 0;
    for (int p = 1; p <= static_cast<int>(description.observationPoints.size()); ++p) {
      if (!description.Point(p).active) continue;
      assert(sweep < kMaxObservationPoints);
      pointOf[sweep] = p;
      pressure[sweep] =
          PressureAdjointSource(solver, description, store, p, k, adjoint[sweep]);
      ++sweep;
    }
    double sumSq = 0.0;
    for (int r = 0; r < sweep; ++r) {
      const int p = pointOf[r];
      const PressureResidual point =
          PressureLevelResidual(pressure[r], store, k, context.weights.point[p], w);
      pointResidual[r] = point.residual;
      sumSq += static_cast<double>(point.residual) * point.residual;
      slope[r] = SlopeOf(point.pressure, point.squaredMagnitude,
                         static_cast<double>(context.weights.point[p]) * w);
    }
    const float res = pointResidual[sweep - 1];
    const float rms = static_cast<float>(std::sqrt(sumSq));
    residual[k] = activeCount == 1 ? res : rms;
    squares += static_cast<double>(residual[k]) * residual[k];
    if (BeyondBound(squares, jacobianBound)) continue;

    // Each variable's voltage and admittance derivative once for all
    // observation points, and the adjoints of all active points in one sweep
    // over the factors.
    int variableCount = 0;
    for (const Component& c : description.components) {
      if (!c.variable) continue;
      variables[variableCount++] = {c.node1, c.node2, Across(solver, c),
                                    DerivativeOf(c, omega)};
    }
    if (solver.nodeCount > 1) SolveFactored(solver, std::span(adjoint.data(), sweep));
    for (int r = 0; r < sweep; ++r) ClearFixedNodes(adjoint[r]);
    for (int j = 1; j <= variableCount; ++j) {
      const VariableAtPoint& v = variables[j - 1];
      const SweptPoints points{std::span(adjoint.data(), sweep), slope, pointResidual,
                               activeCount == 1};
      switch (v.derivative.kind) {
        case ComponentKind::Res:
          jacobian(k, j) = AddPointTerms<ComponentKind::Res>(jacobian(k, j), v, points);
          break;
        case ComponentKind::Cap:
          jacobian(k, j) = AddPointTerms<ComponentKind::Cap>(jacobian(k, j), v, points);
          break;
        case ComponentKind::Ind:
          jacobian(k, j) = AddPointTerms<ComponentKind::Ind>(jacobian(k, j), v, points);
          break;
      }
    }
    for (int j = 1; j <= nv; ++j) {
      if (activeCount > 1 && rms > 0.0f) jacobian(k, j) = jacobian(k, j) / rms;
      jacobian(k, j) = GuardedJacobianEntry(jacobian(k, j));
    }
  }
  evaluation.squares = static_cast<float>(squares);
  return evaluation;
}

Evaluation EvaluateDirectionalCurve(const ObjectiveContext& context,
                                    const DirectionalForms& forms,
                                    std::span<float> residual, DenseMatrix& jacobian,
                                    float jacobianBound) {
  using Cx = std::complex<double>;
  const SystemDescription& description = context.description;
  const ResponseStore& store = context.store;
  CircuitSolver& solver = context.solver;
  const int nf = context.grid.count;
  const int nb = forms.branches;
  assert(forms.points == nf && jacobian.Rows() >= nf);
  assert(nb == static_cast<int>(description.branches.size()) && nb <= kMaxBranches);

  std::array<Cx, kMaxBranches> across{};
  std::array<Cx, kMaxBranches> combined{};
  NodeVector adjoint;
  Evaluation evaluation;
  double squares = 0.0;
  for (int k = 1; k <= nf; ++k) {
    const float omega = context.grid.Omega(k);
    if (SolveNetwork(solver, description, store, omega, k) == SolveStatus::Singular) {
      ++evaluation.singularPoints;
    }
    int b = 0;
    for (const SpkBranch& branch : description.branches) {
      const Complex u = ComplexOp(solver.nodeVoltage[branch.node2], '-',
                                  solver.nodeVoltage[branch.node1]);
      across[b] = Cx(u.re, u.im);
      combined[b++] = Cx{};
    }
    // The curve's power and, per branch, sum_d w_d conj(p_d) c_db.
    double power = 0.0;
    for (int d = 0; d < forms.directions; ++d) {
      Cx pressure{};
      for (b = 0; b < nb; ++b) pressure += forms.At(k, d, b) * across[b];
      power += forms.weights[d] * std::norm(pressure);
      const Cx weighted = forms.weights[d] * std::conj(pressure);
      for (b = 0; b < nb; ++b) combined[b] += weighted * forms.At(k, d, b);
    }
    // The same guard as a pressure's: |z|^2 no smaller than 1E-34.
    power = std::max(power, 1.0E-34);
    const double level = std::log(power) * (0.5 * kDecibelsPerNeper);
    const float w = context.weights.frequency[k];
    residual[k] = static_cast<float>(w * (level - store.targetSpl[k]));
    squares += static_cast<double>(residual[k]) * residual[k];
    for (int j = 1; j <= jacobian.Columns(); ++j) jacobian(k, j) = 0.0f;
    if (BeyondBound(squares, jacobianBound)) continue;

    // One adjoint solve for the combined form; d(power) = 2 Re(combined . dV),
    // so the level's slope is that of a "pressure" 1 whose |z|^2 is power.
    for (int i = 0; i <= solver.nodeCount; ++i) adjoint[i] = {};
    b = 0;
    for (const SpkBranch& branch : description.branches) {
      const Complex g{static_cast<float>(combined[b].real()),
                      static_cast<float>(combined[b].imag())};
      adjoint[branch.node2] = ComplexOp(adjoint[branch.node2], '-', g);
      adjoint[branch.node1] = ComplexOp(adjoint[branch.node1], '+', g);
      ++b;
    }
    if (solver.nodeCount > 1) SolveFactored(solver, std::span(&adjoint, 1));
    ClearFixedNodes(adjoint);
    const LevelSlope slope =
        SlopeOf({1.0f, 0.0f}, static_cast<float>(power), static_cast<double>(w));
    int j = 1;
    for (const Component& c : description.components) {
      if (!c.variable) continue;
      const Complex q = Times(DerivativeOf(c, omega),
                              AdjointProduct(adjoint, c.node1, c.node2, Across(solver, c)));
      jacobian(k, j) = GuardedJacobianEntry(static_cast<float>(slope.Of(q)));
      ++j;
    }
  }
  evaluation.squares = static_cast<float>(squares);
  return evaluation;
}

Evaluation EvaluateImpedance(const ObjectiveContext& context,
                             std::span<const float> impedanceWeight,
                             std::span<float> residual, DenseMatrix& jacobian,
                             float jacobianBound) {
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
    const CurrentResidual point = CurrentLevelResidual(
        InputCurrent(solver), store.targetImpedance[k], impedanceWeight[k]);
    residual[k] = point.residual;
    squares += static_cast<double>(point.residual) * point.residual;
    int j = 1;
    if (BeyondBound(squares, jacobianBound)) {
      for (; j <= jacobian.Columns(); ++j) jacobian(k, j) = 0.0f;
      continue;
    }
    CurrentAdjoint(solver);
    for (const Component& c : description.components) {
      if (!c.variable) continue;
      const Complex e = CurrentSensitivity(solver, c, omega);
      jacobian(k, j) = GuardedJacobianEntry(static_cast<float>(
          SlopeOf(point.current, point.squaredMagnitude, impedanceWeight[k]).Of(e)));
      ++j;
    }
  }
  evaluation.squares = static_cast<float>(squares);
  return evaluation;
}

Evaluation EvaluateAdmittanceLevels(const ObjectiveContext& context,
                                    std::span<float> level, DenseMatrix& jacobian,
                                    float derivativesAbove) {
  CircuitSolver& solver = context.solver;
  Evaluation evaluation;
  for (int k = 1; k <= context.grid.count; ++k) {
    const float omega = context.grid.Omega(k);
    if (SolveNetwork(solver, context.description, context.store, omega, k) ==
        SolveStatus::Singular) {
      ++evaluation.singularPoints;
    }
    const CurrentResidual point = CurrentLevelResidual(InputCurrent(solver), 0.0f, 1.0f);
    level[k] = point.residual;
    if (!(point.residual > derivativesAbove)) continue;
    CurrentAdjoint(solver);
    int j = 1;
    for (const Component& c : context.description.components) {
      if (!c.variable) continue;
      const Complex e = CurrentSensitivity(solver, c, omega);
      jacobian(k, j++) = GuardedJacobianEntry(
          static_cast<float>(SlopeOf(point.current, point.squaredMagnitude, 1.0).Of(e)));
    }
  }
  return evaluation;
}

namespace {

float Reported(const Evaluation& evaluation) {
  if (evaluation.singularPoints > 0 || !std::isfinite(evaluation.squares)) {
    return kUnusableSquares;
  }
  return evaluation.squares;
}

}  // namespace

CircuitObjective::CircuitObjective(SystemDescription& description,
                                   const FrequencyGrid& grid, const ResponseStore& store)
    : solver_(std::make_unique_for_overwrite<CircuitSolver>()),
      context_{description, grid, store, *solver_, {}} {
  // The run changes component values only, never where they sit.
  PrepareNetworkPattern(*solver_, description);
}

void CircuitObjective::SetVariables(std::span<float> x) {
  zephon::SetVariables(context_.description, x);
}

void CircuitObjective::GetVariables(std::span<float> x) {
  zephon::GetVariables(context_.description, x);
}

SplObjective::SplObjective(SystemDescription& description, const FrequencyGrid& grid,
                           const ResponseStore& store, std::span<const float> weighting)
    : CircuitObjective(description, grid, store) {
  context_.weights = WeightsForRun(description, weighting, grid.count);
}

float SplObjective::Evaluate(std::span<float> residual, DenseMatrix& jacobian) {
  return Reported(EvaluateSpl(context_, residual, jacobian));
}

float SplObjective::EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                                  float jacobianBound) {
  return Reported(EvaluateSpl(context_, residual, jacobian, jacobianBound));
}

ImpedanceObjective::ImpedanceObjective(SystemDescription& description,
                                       const FrequencyGrid& grid,
                                       const ResponseStore& store)
    : CircuitObjective(description, grid, store),
      impedanceWeight_(grid.count + 1, static_cast<float>(std::sqrt(1.0 / grid.count))) {}

float ImpedanceObjective::Evaluate(std::span<float> residual, DenseMatrix& jacobian) {
  return Reported(EvaluateImpedance(context_, impedanceWeight_, residual, jacobian));
}

float ImpedanceObjective::EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                                        float jacobianBound) {
  return Reported(
      EvaluateImpedance(context_, impedanceWeight_, residual, jacobian, jacobianBound));
}

DirectionalCurveObjective::DirectionalCurveObjective(SystemDescription& description,
                                                     const FrequencyGrid& grid,
                                                     const ResponseStore& store,
                                                     std::span<const float> weighting,
                                                     DirectionalForms forms)
    : CircuitObjective(description, grid, store), forms_(std::move(forms)) {
  context_.weights = WeightsForRun(description, weighting, grid.count);
}

float DirectionalCurveObjective::Evaluate(std::span<float> residual,
                                          DenseMatrix& jacobian) {
  return Reported(EvaluateDirectionalCurve(context_, forms_, residual, jacobian));
}

float DirectionalCurveObjective::EvaluateTrial(std::span<float> residual,
                                               DenseMatrix& jacobian,
                                               float jacobianBound) {
  return Reported(
      EvaluateDirectionalCurve(context_, forms_, residual, jacobian, jacobianBound));
}

}  // namespace zephon
