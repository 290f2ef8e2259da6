// An evaluation whose solver is prepared for the network's pattern (all
// active observation points' adjoints in one sweep over the pattern's
// factors) against one whose solver solves every point the dense way: the
// same residuals, sums and Jacobians to the bit, for both objectives, so an
// optimisation takes the same steps either way. And the sound-pressure
// Jacobian against the plain point-by-point algorithm: each active point's
// own adjoint solution, its sensitivities, their sum in point order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/base/units.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/run_weights.h"
#include "support/design_access.h"
#include "support/objective_evaluation.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/three_way_network.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

void ExpectSameEvaluations(const std::string& name, SystemDescription& d,
                           const FrequencyGrid& grid, const ResponseStore& store) {
  const int pointCount = grid.count;
  for (bool impedance : {false, true}) {
    SCOPED_TRACE(name + (impedance ? ", impedance" : ", sound pressure"));
    const EvaluatedObjective dense = EvaluateObjective(d, grid, store, impedance, false);
    const EvaluatedObjective pattern = EvaluateObjective(d, grid, store, impedance, true);
    EXPECT_EQ(pattern.densePoints, 0);
    EXPECT_EQ(pattern.evaluation.singularPoints, dense.evaluation.singularPoints);
    EXPECT_EQ(std::memcmp(&pattern.evaluation.squares, &dense.evaluation.squares,
                          sizeof(float)),
              0);
    for (int k = 1; k <= pointCount; ++k) {
      EXPECT_EQ(std::memcmp(&pattern.residual[k], &dense.residual[k], sizeof(float)), 0)
          << "residual " << k;
      for (int j = 1; j <= d.variableCount; ++j) {
        const float a = pattern.jacobian(k, j), b = dense.jacobian(k, j);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "Jacobian " << k << ", " << j;
      }
    }
  }
}

using SystemCheck = void (*)(const std::string& name, SystemDescription& d,
                             const FrequencyGrid& grid, const ResponseStore& store);

// check on the sample and on the worst case with every component VARIABLE
// and five active observation points.
void CheckSampleAndWorstCase(SystemCheck check) {
  {
    ScriptedApp s;
    ASSERT_TRUE(LoadSample(s.app));
    check("sample", DescriptionOf(s.app), GridOf(s.app), StoreOf(s.app));
  }
  ScriptedApp s;
  ASSERT_TRUE(LoadSystem(s.app, WorstCaseData(), 20.0f, 20000.0f, 100));
  SystemDescription& d = DescriptionOf(s.app);
  for (Component& c : d.components) c.variable = true;
  d.variableCount = static_cast<int16_t>(d.components.size());
  ASSERT_EQ(d.activePointCount, 5);
  check("worst case", d, GridOf(s.app), StoreOf(s.app));
}

TEST(PatternEvaluation, SampleAndWorstCaseEvaluateAsTheDenseSolves) {
  CheckSampleAndWorstCase(ExpectSameEvaluations);
}

TEST(PatternEvaluation, ThreeWayEvaluatesAsTheDenseSolves) {
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  ExpectSameEvaluations("three-way, two active points", system->description, system->grid,
                        *system->store);
  SetPoints(*system, {false, true, false});
  ExpectSameEvaluations("three-way, one active point", system->description, system->grid,
                        *system->store);
}

// d(pressure)/dx of component c, from the adjoint solution in solver.rhs:
// (x[a1] - x[a2]) (V[a1] - V[a2]) times the derivative of c's admittance.
Complex PressureSensitivity(const CircuitSolver& solver, const Component& c,
                            float omega) {
  const Complex a = ComplexOp(solver.rhs[c.node1], '-', solver.rhs[c.node2]);
  const Complex u =
      ComplexOp(solver.nodeVoltage[c.node1], '-', solver.nodeVoltage[c.node2]);
  const Complex q = ComplexOp(a, '*', u);
  switch (c.kind) {
    case ComponentKind::Res: {
      const double t = -1.0 / c.value;
      return {static_cast<float>(t * q.re), static_cast<float>(t * q.im)};
    }
    case ComponentKind::Cap: {
      const double t = static_cast<double>(omega) * c.value;
      return {static_cast<float>(-t * q.im), static_cast<float>(t * q.re)};
    }
    case ComponentKind::Ind: {
      const double t = static_cast<double>(omega) * c.value;
      const double rs = c.resistance;
      return ComplexOp(
          {q.im, -q.re}, '/',
          {static_cast<float>(rs * rs / t - t), static_cast<float>(2.0 * rs)});
    }
  }
  return {};
}

// The sound-pressure Jacobian one active point at a time, on a solver that
// takes the dense way: the point's adjoint right-hand side -g, its own
// substitution, and each VARIABLE component's term added to its entry, the
// points in order. Folding the points into fewer substitutions would be
// equal in exact arithmetic but round otherwise, and the optimiser would
// take another path.
DenseMatrix PointByPointJacobian(const SystemDescription& d, const FrequencyGrid& grid,
                                 const ResponseStore& store) {
  const RunWeights weights = WeightsForRun(d, store.weighting, grid.count);
  const int active = d.activePointCount;
  const float share =
      active > 1 ? static_cast<float>(std::sqrt(static_cast<double>(active))) : 1.0f;
  auto solver = std::make_unique<CircuitSolver>();
  CircuitSolver& s = *solver;
  DenseMatrix jacobian(grid.count, d.variableCount);
  for (int k = 1; k <= grid.count; ++k) {
    const float omega = grid.Omega(k);
    SolveNetwork(s, d, store, omega, k);
    const float w = static_cast<float>(static_cast<double>(weights.frequency[k]) / share);
    std::vector<float> entry(d.variableCount + 1, 0.0f);
    double sumSq = 0.0;
    for (int p = 1; p <= static_cast<int>(d.observationPoints.size()); ++p) {
      if (!d.Point(p).active) continue;
      for (int i = 0; i <= s.nodeCount; ++i) s.rhs[i] = {};
      Complex pressure;
      for (const SpkBranch& b : d.branches) {
        const Complex h = store.branchResponse[b.number].driverResponse[k][p];
        pressure = ComplexOp(
            pressure, '+',
            ComplexOp(h, '*',
                      ComplexOp(s.nodeVoltage[b.node2], '-', s.nodeVoltage[b.node1])));
        s.rhs[b.node2] = ComplexOp(s.rhs[b.node2], '-', h);
        s.rhs[b.node1] = ComplexOp(s.rhs[b.node1], '+', h);
      }
      if (s.nodeCount > 1) SolveFactored(s);
      s.rhs[0] = s.rhs[1] = {};
      float size = 0.0f;
      const Complex z = GuardedLevelValue(pressure, size);
      const double level =
          std::log(static_cast<double>(size)) * (0.5 * kDecibelsPerNeper);
      const double weight = static_cast<double>(weights.point[p]) * w;
      const float residual = static_cast<float>(weight * (level - store.targetSpl[k]));
      sumSq += static_cast<double>(residual) * residual;
      const double scale = weight * 2.0 * (0.5 * kDecibelsPerNeper);
      const float re = z.re / size, im = z.im / size;
      int j = 1;
      for (const Component& c : d.components) {
        if (!c.variable) continue;
        const Complex e = PressureSensitivity(s, c, omega);
        const double dres =
            scale * (re * static_cast<double>(e.re) + im * static_cast<double>(e.im));
        entry[j] = static_cast<float>(entry[j] + (active == 1 ? dres : dres * residual));
        ++j;
      }
    }
    const float rms = static_cast<float>(std::sqrt(sumSq));
    for (int j = 1; j <= d.variableCount; ++j) {
      if (active > 1 && rms > 0.0f) entry[j] = entry[j] / rms;
      jacobian(k, j) = GuardedJacobianEntry(entry[j]);
    }
  }
  return jacobian;
}

void ExpectPointByPointJacobian(const std::string& name, SystemDescription& d,
                                const FrequencyGrid& grid, const ResponseStore& store) {
  SCOPED_TRACE(name);
  const EvaluatedObjective pattern = EvaluateObjective(d, grid, store, false, true);
  const DenseMatrix reference = PointByPointJacobian(d, grid, store);
  int differing = 0;
  for (int k = 1; k <= grid.count; ++k) {
    for (int j = 1; j <= d.variableCount; ++j) {
      const float a = pattern.jacobian(k, j), b = reference(k, j);
      if (std::memcmp(&a, &b, sizeof a) != 0 && ++differing <= 5) {
        ADD_FAILURE() << "Jacobian " << k << ", " << j << ": " << a << " against " << b;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PatternEvaluation, JacobianIsThePointByPointSumToTheBit) {
  CheckSampleAndWorstCase(ExpectPointByPointJacobian);
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  ExpectPointByPointJacobian("three-way, two active points", system->description,
                             system->grid, *system->store);
}

}  // namespace
}  // namespace zephon
