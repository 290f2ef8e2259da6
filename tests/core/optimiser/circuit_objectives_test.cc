#include "core/optimiser/circuit_objectives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/optimiser/circuit_variables.h"
#include "support/central_differences.h"
#include "support/three_way_network.h"

namespace zephon {
namespace {

const char* KindName(const Component& c) {
  switch (c.kind) {
    case ComponentKind::Res:
      return "RES";
    case ComponentKind::Cap:
      return "CAP";
    case ComponentKind::Ind:
      return c.resistance > 0.0f ? "IND with series resistance" : "IND";
  }
  return "?";
}

enum class Kind { Spl, Impedance };

struct Evaluated {
  std::vector<float> residual;
  DenseMatrix jacobian;
  Evaluation evaluation;
};

Evaluated Evaluate(TestSystem& system, Kind kind) {
  CircuitSolver solver;
  // The frequency weights as the store holds them, so that a case chooses w.
  RunWeights weights =
      WeightsForRun(system.description, system.store->weighting, system.grid.count);
  weights.frequency.assign(system.store->weighting.begin(),
                           system.store->weighting.begin() + system.grid.count + 1);
  const ObjectiveContext context{system.description, system.grid, *system.store, solver,
                                 weights};
  Evaluated out;
  out.residual.assign(system.grid.count + 1, 0.0f);
  out.jacobian.Resize(system.grid.count, system.description.variableCount);
  if (kind == Kind::Spl) {
    out.evaluation = EvaluateSpl(context, out.residual, out.jacobian);
  } else {
    const std::vector<float> weight(
        system.grid.count + 1, static_cast<float>(std::sqrt(1.0 / system.grid.count)));
    out.evaluation = EvaluateImpedance(context, weight, out.residual, out.jacobian);
  }
  return out;
}

// Compares every Jacobian column with central differences of the residuals
// in the variable (the log of the value).
void ExpectJacobianMatchesDifferences(TestSystem& system, Kind kind) {
  const int n = system.description.variableCount;
  const Evaluated at = Evaluate(system, kind);
  ASSERT_EQ(at.evaluation.singularPoints, 0);
  std::vector<float> x(n + 1);
  GetVariables(system.description, x);
  const ResidualsAt residualsAt = [&](std::vector<float> xs) {
    SetVariables(system.description, xs);
    return Evaluate(system, kind).residual;
  };
  int j = 1;
  for (const Component& c : system.description.components) {
    if (!c.variable) continue;
    SCOPED_TRACE(std::string(KindName(c)) + " " + std::to_string(c.node1) + "-" +
                 std::to_string(c.node2));
    const double largest =
        ExpectColumnMatchesCentralDifferences(at.jacobian, j, x, residualsAt);
    // Across the ideal source a component changes the current only.
    const bool acrossSource = c.node1 == 0 && c.node2 == 1;
    if (kind == Kind::Impedance || !acrossSource) {
      EXPECT_GT(largest, 1e-3) << "the component should matter somewhere";
    }
    ++j;
  }
}

TEST(CircuitObjectivesTest, AdjointJacobianMatchesCentralDifferences) {
  struct Case {
    const char* name;
    Kind kind;
    std::initializer_list<bool> active;
    bool coilResistanceFollows = false;  // DCR 0.5 0.7: R moves with L
  };
  const Case cases[] = {
      {"SPL, one active point", Kind::Spl, {false, true, false}},
      {"SPL, two of three points active", Kind::Spl, {true, false, true}},
      {"SPL, three active points", Kind::Spl, {true, true, true}},
      {"impedance", Kind::Impedance, {true}},
      {"SPL, coil resistances following", Kind::Spl, {true, false, true}, true},
      {"impedance, coil resistances following", Kind::Impedance, {true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = ThreeWaySystem();
    SetPoints(*system, c.active);
    if (c.coilResistanceFollows) {
      Constraints& constraints = system->description.constraints;
      constraints.present = constraints.dcrGiven = true;
      constraints.dcrOhms = 0.5f;
      constraints.dcrExponent = 0.7f;
      FollowCoilResistances(system->description);
    }
    ExpectJacobianMatchesDifferences(*system, c.kind);
  }
}

// One resistor of 8 ohms from the input to a driver of 8 ohms: the driver
// gets 0.5 V, the input sees 16 ohms.
std::unique_ptr<TestSystem> DividerSystem() {
  auto system = std::make_unique<TestSystem>();
  system->description.components = {MakeComponent(ComponentKind::Res, 1, 2, 8.0f)};
  system->description.variableCount = 1;
  AddBranch(*system, 1, 0, 2);
  system->grid.count = 2;
  ResponseStore& s = *system->store;
  for (int k = 1; k <= 2; ++k) {
    system->grid.frequency[k] = 1000.0f * k;
    s.weighting[k] = 0.5f;
    s.targetSpl[k] = 0.0f;
    s.targetImpedance[k] = ToDecibels(1.0f / 8.0f);
    s.driverAdmittance[k][1] = {0.125f, 0.0f};
    // Pressure per volt 1, 2 and 4 at the three points.
    SpkBranch& b = system->description.branches.front();
    for (int p = 1; p <= 3; ++p)
      s.branchResponse[b.number].driverResponse[k][p] = {float(1 << (p - 1)), 0.0f};
  }
  return system;
}

TEST(CircuitObjectivesTest, ResidualsAreWeightedLevelErrors) {
  const double halfLevel = 20.0 * std::log10(0.5);  // -6.0206 dB
  struct Case {
    const char* name;
    std::initializer_list<bool> active;
    double expected;
  };
  // Point weights are sqrt(1), sqrt(2), sqrt(0.5); the frequency weight 0.5
  // is shared by sqrt(A) when A points are active. Point 2 sits at 0 dB,
  // point 3 (inactive in the second case) at +6 dB.
  const Case cases[] = {
      {"one active point, signed error", {true, false, false}, 0.5 * halfLevel},
      {"inactive point ignored, root-sum-square",
       {true, true, false},
       0.5 / std::sqrt(2.0) * -halfLevel},
      {"three points",
       {true, true, true},
       0.5 / std::sqrt(3.0) * std::hypot(halfLevel, std::sqrt(0.5) * -halfLevel)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = DividerSystem();
    SetPoints(*system, c.active);
    const Evaluated e = Evaluate(*system, Kind::Spl);
    EXPECT_NEAR(e.residual[1], c.expected, 1e-4);
    EXPECT_NEAR(e.evaluation.squares, 2.0 * c.expected * c.expected, 1e-3);
    EXPECT_EQ(system->store->weighting[1], 0.5f);  // the shared weight is not kept
  }
  auto system = DividerSystem();
  SetPoints(*system, {true});
  const Evaluated z = Evaluate(*system, Kind::Impedance);
  // 20 log10(8 / 16) with weight sqrt(1/2).
  EXPECT_NEAR(z.residual[2], std::sqrt(0.5) * halfLevel, 1e-4);
}

// Drivers straight across the input: no free node, nothing the components
// do reaches the pressure, while a resistor across the input still changes
// the current through its own conductance (V1 = 1 times dy/dx = -1/R).
TEST(CircuitObjectivesTest, NetworkWithoutFreeNodes) {
  auto system = std::make_unique<TestSystem>();
  system->description.components = {MakeComponent(ComponentKind::Res, 0, 1, 4.0f)};
  system->description.variableCount = 1;
  AddBranch(*system, 1, 0, 1);
  SetPoints(*system, {true});
  system->grid.count = 2;
  for (int k = 1; k <= 2; ++k) {
    system->grid.frequency[k] = 500.0f * k;
    system->store->weighting[k] = 1.0f;
    system->store->driverAdmittance[k][1] = {0.25f, 0.0f};
    system->store->branchResponse[system->description.branches.front().number]
        .driverResponse[k][1] = {2.0f, 1.0f};
  }
  const Evaluated spl = Evaluate(*system, Kind::Spl);
  EXPECT_EQ(spl.jacobian(1, 1), 1.0e-10f);
  EXPECT_EQ(spl.jacobian(2, 1), 1.0e-10f);
  const Evaluated z = Evaluate(*system, Kind::Impedance);
  // I = 0.25 + 0.25 = 0.5; dI/dx = -0.25; d(20 log10 I)/dx = 20/ln10 * -0.5,
  // times the weight sqrt(1/2).
  EXPECT_NEAR(z.jacobian(1, 1), std::sqrt(0.5) * 8.685889638 * -0.5, 1e-5);
}

TEST(CircuitObjectivesTest, GuardsKeepLevelsAndEntriesFinite) {
  float squared = 0.0f;
  EXPECT_EQ(GuardedLevelValue({0.0f, 0.0f}, squared), (Complex{1.0e-17f, 0.0f}));
  EXPECT_NEAR(std::log(double{squared}) * 4.342944819, -340.0, 1e-3);
  EXPECT_EQ(GuardedLevelValue({-3e18f, 2e18f}, squared), (Complex{-1.0e15f, 1.0e15f}));
  EXPECT_EQ(GuardedLevelValue({3.0f, -4.0f}, squared), (Complex{3.0f, -4.0f}));
  EXPECT_EQ(squared, 25.0f);
  EXPECT_EQ(GuardedJacobianEntry(0.0f), 1.0e-10f);
  EXPECT_EQ(GuardedJacobianEntry(-2e16f), -1.0e15f);
  EXPECT_EQ(GuardedJacobianEntry(-0.5f), -0.5f);
}

TEST(CircuitObjectivesTest, SingularNetworkMakesTheEvaluationUnusable) {
  auto system = DividerSystem();
  SetPoints(*system, {true});
  // Nodes 3 and 4 joined only to each other.
  system->description.components.push_back(MakeComponent(ComponentKind::Res, 3, 4, 1.0f));
  system->description.variableCount = 2;
  for (Kind kind : {Kind::Spl, Kind::Impedance}) {
    const Evaluated e = Evaluate(*system, kind);
    EXPECT_EQ(e.evaluation.singularPoints, 2);
    for (int k = 1; k <= 2; ++k) {
      for (int j = 1; j <= 2; ++j) EXPECT_TRUE(std::isfinite(e.jacobian(k, j)));
    }
  }
  SplObjective objective(system->description, system->grid, *system->store,
                         system->store->weighting);
  std::vector<float> r(3);
  DenseMatrix J(2, 2);
  EXPECT_EQ(objective.Evaluate(r, J), kUnusableSquares);
}

// The directional curve on forms of the three-way network's branches:
// direction d of point k takes each branch's response at observation point
// points[d], turned by a phase of its own, so that the directions differ in
// phase as well as level.
DirectionalForms FormsOf(const TestSystem& system, std::vector<int> points,
                         std::vector<double> weights, double turn) {
  DirectionalForms forms;
  forms.points = system.grid.count;
  forms.directions = static_cast<int>(points.size());
  forms.branches = static_cast<int>(system.description.branches.size());
  forms.weights = weights;
  forms.coefficients.resize(static_cast<size_t>(forms.points) * forms.directions *
                            forms.branches);
  for (int k = 1; k <= forms.points; ++k) {
    for (int d = 0; d < forms.directions; ++d) {
      int b = 0;
      for (const SpkBranch& branch : system.description.branches) {
        const Complex h = system.store->branchResponse[branch.number]
                              .driverResponse[k][points[static_cast<size_t>(d)]];
        forms.At(k, d, b) = std::complex<double>(h.re, h.im) *
                            std::polar(1.0, turn * d * (b + 1) * std::log(k + 1.0));
        ++b;
      }
    }
  }
  return forms;
}

Evaluated EvaluateCurve(TestSystem& system, const DirectionalForms& forms) {
  CircuitSolver solver;
  RunWeights weights =
      WeightsForRun(system.description, system.store->weighting, system.grid.count);
  weights.frequency.assign(system.store->weighting.begin(),
                           system.store->weighting.begin() + system.grid.count + 1);
  const ObjectiveContext context{system.description, system.grid, *system.store, solver,
                                 weights};
  Evaluated out;
  out.residual.assign(system.grid.count + 1, 0.0f);
  out.jacobian.Resize(system.grid.count, system.description.variableCount);
  out.evaluation = EvaluateDirectionalCurve(context, forms, out.residual, out.jacobian);
  return out;
}

// A single direction of weight 1 whose form is observation point 2's is that
// point: the same residuals and Jacobian as the sound pressure there, but
// for the point's own weight (sqrt 2).
TEST(DirectionalCurveTest, OneDirectionIsAnObservationPoint) {
  auto system = ThreeWaySystem();
  SetPoints(*system, {false, true, false});
  const Evaluated spl = Evaluate(*system, Kind::Spl);
  const Evaluated curve = EvaluateCurve(*system, FormsOf(*system, {2}, {1.0}, 0.0));
  const double pointWeight = std::sqrt(2.0);
  for (int k = 1; k <= system->grid.count; ++k) {
    EXPECT_NEAR(curve.residual[k] * pointWeight, spl.residual[k], 1e-5) << k;
    for (int j = 1; j <= system->description.variableCount; ++j) {
      EXPECT_NEAR(curve.jacobian(k, j) * pointWeight, spl.jacobian(k, j),
                  1e-5 + 1e-4 * std::fabs(spl.jacobian(k, j)))
          << k << " " << j;
    }
  }
}

// Several directions in power, with their phases apart: one adjoint solve
// with the combined form gives every column, as the differences of the
// residuals show; the residual is the weighted level of the power sum.
TEST(DirectionalCurveTest, JacobianMatchesCentralDifferences) {
  auto system = ThreeWaySystem();
  const DirectionalForms forms = FormsOf(*system, {1, 2, 3, 1}, {0.4, 0.3, 0.2, 0.1}, 0.9);
  const Evaluated at = EvaluateCurve(*system, forms);
  ASSERT_EQ(at.evaluation.singularPoints, 0);
  const int n = system->description.variableCount;
  std::vector<float> x(n + 1);
  GetVariables(system->description, x);
  const ResidualsAt residualsAt = [&](std::vector<float> xs) {
    SetVariables(system->description, xs);
    return EvaluateCurve(*system, forms).residual;
  };
  for (int j = 1; j <= n; ++j) {
    SCOPED_TRACE(j);
    ExpectColumnMatchesCentralDifferences(at.jacobian, j, x, residualsAt);
  }
  // The level of the power sum, from the network's own solution.
  CircuitSolver solver;
  const int k = 5;
  SolveNetwork(solver, system->description, *system->store, system->grid.Omega(k), k);
  double power = 0.0;
  for (int d = 0; d < forms.directions; ++d) {
    std::complex<double> p{};
    int b = 0;
    for (const SpkBranch& branch : system->description.branches) {
      const Complex u = ComplexOp(solver.nodeVoltage[branch.node2], '-',
                                  solver.nodeVoltage[branch.node1]);
      p += forms.At(k, d, b++) * std::complex<double>(u.re, u.im);
    }
    power += forms.weights[static_cast<size_t>(d)] * std::norm(p);
  }
  EXPECT_NEAR(at.residual[k],
              system->store->weighting[k] *
                  (10.0 * std::log10(power) - system->store->targetSpl[k]),
              1e-5);
}

TEST(CircuitVariablesTest, LogTransformAndClamps) {
  struct Case {
    ComponentKind kind;
    float value;   // as the component holds it
    float x;       // set as the variable
    float xAfter;  // the variable after the clamp
    double valueAfter;
  };
  const Case cases[] = {
      {ComponentKind::Res, 8.0f, std::log(8.0f), std::log(8.0f), 8.0},
      {ComponentKind::Res, 8.0f, 30.0f, 23.02585f, 1e10},
      {ComponentKind::Cap, 10e-6f, std::log(10.0f), std::log(10.0f), 10e-6},
      {ComponentKind::Cap, 10e-6f, -25.0f, -20.723267f, 1e-15},
      {ComponentKind::Ind, 1e-3f, 0.0f, 0.0f, 1e-3},
      {ComponentKind::Ind, 1e-3f, 28.0f, 27.631021f, 1e9},
      {ComponentKind::Ind, 1e-3f, std::nanf(""), 0.0f, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valueAfter);
    SystemDescription d;
    d.components = {MakeComponent(ComponentKind::Res, 1, 2, 3.0f),
                    MakeComponent(c.kind, 0, 2, c.value)};
    d.components[0].variable = false;
    d.variableCount = 1;
    std::vector<float> x(2);
    GetVariables(d, x);
    EXPECT_NEAR(x[1],
                std::log(c.value / (c.kind == ComponentKind::Cap   ? 1e-6
                                    : c.kind == ComponentKind::Ind ? 1e-3
                                                                   : 1.0)),
                1e-6);
    x[1] = c.x;
    SetVariables(d, x);
    EXPECT_NEAR(x[1], c.xAfter, 1e-6);
    EXPECT_NEAR(d.components[1].value, c.valueAfter, 1e-5 * c.valueAfter);
    EXPECT_EQ(d.components[0].value, 3.0f);  // not variable
  }
}

}  // namespace
}  // namespace zephon
