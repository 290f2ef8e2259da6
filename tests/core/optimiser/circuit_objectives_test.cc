#include "core/optimiser/circuit_objectives.h"

#include <gtest/gtest.h>

#include <cmath>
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
