/*
 * Solves the crossover network at each grid frequency and turns the node voltages into branch
 * responses, system totals and input impedance. The network's pattern is prepared once before the
 * loop, because it depends on the description and not on frequency. Each point then runs
 * SolveNetwork, reads the source current from the solver and passes the solver's node voltages to
 * ComputeSystemTotals, so these steps share the solver's state and must keep their order. Results
 * go into the ResponseStore at index k, counted from 1.
 */
#include "core/circuit/circuit_functions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "core/base/complex_arithmetic.h"

namespace zephon {
namespace {

// Keeps sums of extreme responses inside single precision.
float Bounded(double x) {
  // std::clamp would pass a NaN through, so it becomes 0 here; an infinity ends at plus or minus
  // FLT_MAX.
  if (std::isnan(x)) return 0.0f;
  return static_cast<float>(std::clamp(x, -double{FLT_MAX}, double{FLT_MAX}));
}

// Two singles multiply in doubles without overflow, so only the final narrowing needs a bound.
Complex Product(Complex a, Complex b) {
  const double re = double{a.re} * b.re - double{a.im} * b.im;
  const double im = double{a.re} * b.im + double{a.im} * b.re;
  return {Bounded(re), Bounded(im)};
}

// Totals of point k with every filter response given by `filter`.
template <typename FilterOf>
void Totals(const SystemDescription& d, ResponseStore& store, int k, FilterOf filterOf) {
  const int m = ObservationPointCount(d);
  for (int p = 1; p <= m; ++p) {
    Complex sum{};
    float power = 0.0f;
    for (const SpkBranch& b : d.branches) {
      BranchResponse& r = store.branchResponse[b.number];
      r.filterResponse[k] = filterOf(b);
      const Complex product = Product(r.driverResponse[k][p], r.filterResponse[k]);
      r.productResponse[k][p] = product;
      // The complex sum keeps phase, so branches can cancel; power adds squared magnitudes and
      // ignores phase. Two equal and opposite products of size 1 give sum 0 but power 2.
      sum = {Bounded(double{sum.re} + product.re), Bounded(double{sum.im} + product.im)};
      power = Bounded(double{power} + double{product.re} * product.re +
                      double{product.im} * product.im);
    }
    const Polar total = ToPolar(sum);
    store.totalSpl[k][p] = ToDecibels(total.magnitude);
    store.totalSplPhase[k][p] = total.phase;
    // power is already a squared magnitude, so its decibel value is halved to make it a level.
    store.totalPower[k][p] = static_cast<float>(0.5 * ToDecibels(power));
  }
  // Without observation points there is nothing to average, and the division by m below would
  // fail. -499.5 is half of -999.0, in line with the halving above.
  if (m == 0) {
    store.totalSpl[k][0] = -999.0f;
    store.totalPower[k][0] = -499.5f;
    store.totalSplPhase[k][0] = 360.0f;
    return;
  }
  // The combined levels are plain means of the decibel values over all M points, active or not.
  // Only the combined phase looks at which points are active.
  double splSum = 0.0, powerSum = 0.0;
  int active = 0, activePoint = 0;
  for (int p = 1; p <= m; ++p) {
    splSum += store.totalSpl[k][p];
    powerSum += store.totalPower[k][p];
    if (d.Point(p).active) {
      ++active;
      activePoint = p;
    }
  }
  store.totalSpl[k][0] = static_cast<float>(splSum / m);
  store.totalPower[k][0] = static_cast<float>(powerSum / m);
  // A combined phase is given only when exactly one point is active; otherwise 360 is stored in
  // its place.
  store.totalSplPhase[k][0] = active == 1 ? store.totalSplPhase[k][activePoint] : 360.0f;
}

}  // namespace

void ComputeSystemTotals(const SystemDescription& d, ResponseStore& store, int k,
                         const std::array<Complex, kMatrixSize>& v) {
  // The filter response is the voltage from node1 to node2, so swapping a branch's nodes reverses
  // its sign.
  Totals(d, store, k,
         [&v](const SpkBranch& b) { return ComplexOp(v[b.node2], '-', v[b.node1]); });
}

bool ComputeCircuitFunctions(const SystemDescription& d, const FrequencyGrid& grid,
                             ResponseStore& store, CircuitSolver& solver,
                             ComputationProgress& progress, ComputationIssues& issues) {
  progress.BeginPass(ComputationPass::Circuit);
  const bool shapeValid = NetworkShapeValid(d);
  if (shapeValid) PrepareNetworkPattern(solver, d);
  for (int k = 1; k <= grid.count; ++k) {
    progress.Point(k);
    // A zero filter response for each branch gives the totals of a silent system, while progress
    // still advances point by point.
    if (!shapeValid) {
      store.inputImpedance[k] = {};
      Totals(d, store, k, [](const SpkBranch&) { return Complex{}; });
      continue;
    }
    const float omega = grid.Omega(k);
    const SolveStatus status = SolveNetwork(solver, d, store, omega, k);
    const Complex current = InputCurrent(solver);
    // The squared magnitude is narrowed to single, so a tiny current counts as none: 1e-23 squared
    // is 1e-46, which rounds to 0.
    const float size = static_cast<float>(double{current.re} * current.re +
                                          double{current.im} * current.im);
    if (status == SolveStatus::Singular) {
      ++issues.singularPoints;
      store.inputImpedance[k] = {};
    } else if (!(size > 0.0f)) {
      // The negated comparison also sends a NaN current here.
      ++issues.zeroCurrentPoints;
      store.inputImpedance[k] = {};
    } else {
      // The input is 1 V, so the impedance is the reciprocal of the current. An infinite current
      // passes the size test above, hence the check that the quotient is finite.
      const Complex z = ComplexOp({1.0f, 0.0f}, '/', current);
      if (std::isfinite(z.re) && std::isfinite(z.im)) {
        store.inputImpedance[k] = z;
      } else {
        ++issues.zeroCurrentPoints;
        store.inputImpedance[k] = {};
      }
    }
    // This runs whatever the status, so a singular point also gets its totals, from the voltages
    // SolveNetwork left.
    ComputeSystemTotals(d, store, k, solver.nodeVoltage);
  }
  progress.EndPass(ComputationPass::Circuit);
  return shapeValid;
}

bool ComputeCircuitFunctions(const SystemDescription& d, const FrequencyGrid& grid,
                             ResponseStore& store, ComputationProgress& progress,
                             ComputationIssues& issues) {
  // The solver's storage is not cleared on creation; the other overload prepares the pattern
  // before the first solve.
  auto solver = std::make_unique_for_overwrite<CircuitSolver>();
  return ComputeCircuitFunctions(d, grid, store, *solver, progress, issues);
}

}  // namespace zephon
