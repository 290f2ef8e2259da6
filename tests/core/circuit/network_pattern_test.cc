// The solver over a network's pattern against the dense elimination it
// replaces: at every point the same status, node voltages, source current,
// pivots, factors and adjoint solutions, to the bit. The networks: the built-in
// sample and the benchmarks' worst case as computed at start-up, a
// three-way crossover, a resonant one whose pivot moves to another row at one
// frequency only, and points that the pattern leaves to the dense way.
#include "core/circuit/network_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/circuit/network_solver.h"
#include "support/design_access.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/three_way_network.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

bool SameBits(const void* a, const void* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}
bool SameBits(Complex a, Complex b) { return SameBits(&a, &b, sizeof a); }

// Right-hand sides for adjoint solves: a unit current at the highest node,
// row 0 of the matrix (the impedance adjoint), and values of every size.
std::vector<NodeVector> AdjointSources(const CircuitSolver& solver) {
  std::vector<NodeVector> sources(3);
  const int n = solver.nodeCount;
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    sources[1][i] = solver.matrix.At(0, i);
    sources[2][i] = {1.0e3f / (i * i), -0.25f * (i % 3)};
  }
  sources[0][n] = {1.0f, 0.0f};
  return sources;
}

struct Outcome {
  int densePoints = 0;
  // Points whose pivot in some column is not the diagonal row.
  int pointsWithExchanges = 0;
  std::vector<std::vector<int16_t>> pivots;  // per point, columns 2..N
};

// Solves every point of the grid with a prepared solver and with a dense
// one and expects the same bits throughout.
Outcome ExpectSameAsDense(const std::string& name, const SystemDescription& d,
                          const FrequencyGrid& grid, const ResponseStore& store) {
  auto pattern = std::make_unique<CircuitSolver>();
  auto dense = std::make_unique<CircuitSolver>();
  PrepareNetworkPattern(*pattern, d);
  Outcome outcome;
  for (int k = 1; k <= grid.count; ++k) {
    SCOPED_TRACE(name + ", point " + std::to_string(k));
    const float omega = grid.Omega(k);
    const SolveStatus status = SolveNetwork(*pattern, d, store, omega, k);
    const SolveStatus denseStatus = SolveNetwork(*dense, d, store, omega, k);
    const int n = dense->nodeCount;
    EXPECT_EQ(denseStatus, status);
    EXPECT_EQ(pattern->nodeCount, n);
    if (denseStatus != status || pattern->nodeCount != n) return outcome;
    EXPECT_TRUE(SameBits(pattern->nodeVoltage.data(), dense->nodeVoltage.data(),
                         sizeof(Complex) * (n + 1)));
    EXPECT_TRUE(SameBits(InputCurrent(*pattern), InputCurrent(*dense)));
    if (status == SolveStatus::Singular || n < kFirstUnknownNode) continue;
    EXPECT_TRUE(
        SameBits(&pattern->pivotRow[2], &dense->pivotRow[2], sizeof(int16_t) * (n - 1)));
    EXPECT_TRUE(SameBits(&pattern->pivotScale[2], &dense->pivotScale[2],
                         sizeof(double) * (n - 1)));
    for (int r = kFirstUnknownNode; r <= n; ++r) {
      for (int c = kFirstUnknownNode; c <= n; ++c) {
        const Wide a = FactorEntry(*pattern, r, c), b = FactorEntry(*dense, r, c);
        EXPECT_TRUE(SameBits(&a, &b, sizeof a)) << "factor entry " << r << ", " << c;
      }
    }
    outcome.pivots.emplace_back(&dense->pivotRow[2], &dense->pivotRow[n + 1]);
    for (int i = kFirstUnknownNode; i <= n; ++i) {
      if (dense->pivotRow[i] != i) {
        ++outcome.pointsWithExchanges;
        break;
      }
    }

    // Each adjoint alone through SolveFactored, and all in one sweep.
    std::vector<NodeVector> swept = AdjointSources(*pattern);
    EXPECT_TRUE(SameBits(swept.data(), AdjointSources(*dense).data(),
                         sizeof(NodeVector) * swept.size()));
    SolveFactored(*pattern, swept);
    for (size_t r = 0; r < swept.size(); ++r) {
      dense->rhs = AdjointSources(*dense)[r];
      SolveFactored(*dense);
      pattern->rhs = AdjointSources(*pattern)[r];
      SolveFactored(*pattern);
      EXPECT_TRUE(SameBits(&dense->rhs[2], &pattern->rhs[2], sizeof(Complex) * (n - 1)))
          << "right-hand side " << r << " alone";
      EXPECT_TRUE(SameBits(&dense->rhs[2], &swept[r][2], sizeof(Complex) * (n - 1)))
          << "right-hand side " << r << " in the sweep";
    }
  }
  outcome.densePoints = pattern->densePoints;
  return outcome;
}

TEST(NetworkPattern, SampleAndWorstCaseSolveAsTheDenseElimination) {
  struct Case {
    const char* name;
    std::string text;
    float fMin, fMax;
    int subintervals;
  };
  const Case cases[] = {{"sample", SampleText(), 20.0f, 20000.0f, 100},
                        {"worst case", WorstCaseData(), 20.0f, 20000.0f, 100}};
  for (const Case& c : cases) {
    ScriptedApp scripted;
    App& app = scripted.app;
    ASSERT_TRUE(LoadSystem(app, c.text, c.fMin, c.fMax, c.subintervals)) << c.name;
    const Outcome outcome =
        ExpectSameAsDense(c.name, DescriptionOf(app), GridOf(app), StoreOf(app));
    EXPECT_EQ(outcome.densePoints, 0) << c.name;
  }
}

TEST(NetworkPattern, ThreeWayCrossoverSolvesAsTheDenseElimination) {
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  const Outcome outcome =
      ExpectSameAsDense("three-way", system->description, system->grid, *system->store);
  EXPECT_EQ(outcome.densePoints, 0);
}

// Node 2 is fed through 22 ohm and resonates between a coil to ground and
// two capacitors of 5 uF, one to ground and one on to node 3, which carries
// an 8-ohm driver: near the resonance (1592 Hz) the diagonal of column 2
// shrinks to about its 0.045 S of conductance and the entry of row 3, j omega
// 5 uF, outgrows it, so that column's pivot is row 3 there and row 2 at the
// other frequencies.
std::unique_ptr<TestSystem> ResonantSystem(std::initializer_list<float> frequenciesHz) {
  auto system = std::make_unique<TestSystem>();
  using K = ComponentKind;
  system->description.components = {
      MakeComponent(K::Res, 1, 2, 22.2f), MakeComponent(K::Ind, 0, 2, 1.0e-3f),
      MakeComponent(K::Cap, 0, 2, 5.0e-6f), MakeComponent(K::Cap, 2, 3, 5.0e-6f),
      MakeComponent(K::Res, 3, 4, 0.5f)};
  AddBranch(*system, 1, 0, 4);
  for (float f : frequenciesHz) {
    const int k = ++system->grid.count;
    system->grid.frequency[k] = f;
    system->store->driverAdmittance[k][1] = {0.125f, 0.0f};
  }
  return system;
}

TEST(NetworkPattern, PivotThatMovesAtOneFrequencyGivesTheDenseBits) {
  std::unique_ptr<TestSystem> system =
      ResonantSystem({100.0f, 400.0f, 1000.0f, 1591.5f, 2500.0f, 6000.0f, 15000.0f});
  const Outcome outcome =
      ExpectSameAsDense("resonant", system->description, system->grid, *system->store);
  EXPECT_EQ(outcome.densePoints, 0);
  ASSERT_EQ(outcome.pivots.size(), 7u);
  for (size_t k = 0; k < outcome.pivots.size(); ++k)
    EXPECT_EQ(outcome.pivots[k][0], k == 3 ? 3 : 2) << "point " << k + 1;
}

TEST(NetworkPattern, PointsWithAZeroOrNonFiniteAdmittanceTakeTheDenseWay) {
  // A driver without admittance at point 2 leaves node 4 joined to node 3
  // only through 0.5 ohm, still solvable; at point 4 the driver's admittance
  // is infinite, and at point 5 it is NaN.
  std::unique_ptr<TestSystem> system =
      ResonantSystem({300.0f, 600.0f, 1200.0f, 2400.0f, 4800.0f, 9600.0f});
  ResponseStore& store = *system->store;
  store.driverAdmittance[2][1] = {};
  store.driverAdmittance[4][1] = {std::numeric_limits<float>::infinity(), 0.0f};
  store.driverAdmittance[5][1] = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
  const Outcome outcome =
      ExpectSameAsDense("zero and non-finite", system->description, system->grid, store);
  EXPECT_EQ(outcome.densePoints, 3);

  // A capacitor of no capacitance joins nothing: node 3 then floats at
  // every point, whichever way the point is solved.
  system = ResonantSystem({300.0f, 600.0f});
  system->description.components[3].value = 0.0f;
  EXPECT_EQ(ExpectSameAsDense("zero capacitor", system->description, system->grid,
                              *system->store)
                .densePoints,
            2);
}

TEST(NetworkPattern, UnknownNodesJoinedOnlyToTheInputAndGround) {
  // Each driver behind its own resistor from the input, with a capacitor
  // across it: no entry joins two unknown nodes, so the factors are the
  // diagonal alone.
  auto system = std::make_unique<TestSystem>();
  using K = ComponentKind;
  system->description.components = {
      MakeComponent(K::Res, 1, 2, 3.3f), MakeComponent(K::Cap, 0, 2, 20.0e-6f),
      MakeComponent(K::Res, 1, 3, 1.5f), MakeComponent(K::Cap, 0, 3, 4.7e-6f)};
  AddBranch(*system, 1, 0, 2);
  AddBranch(*system, 2, 0, 3);
  for (float f : {50.0f, 500.0f, 5000.0f}) {
    const int k = ++system->grid.count;
    system->grid.frequency[k] = f;
    system->store->driverAdmittance[k][1] = {0.125f, -0.01f};
    system->store->driverAdmittance[k][2] = {0.16f, 0.02f};
  }
  EXPECT_EQ(ExpectSameAsDense("no entries off the diagonal", system->description,
                              system->grid, *system->store)
                .densePoints,
            0);
}

TEST(NetworkPattern, NetworksWithoutAPatternAreSolvedTheDenseWay) {
  // Nodes 3 and 4, joined by a resistor and the driver, float; a driver
  // straight across the input leaves no unknown node.
  std::unique_ptr<TestSystem> floating = ResonantSystem({500.0f, 5000.0f});
  floating->description.components[3] = MakeComponent(ComponentKind::Cap, 1, 2, 5.0e-6f);
  floating->description.branches.front().node1 = 3;
  std::unique_ptr<TestSystem> direct = ResonantSystem({500.0f, 5000.0f});
  direct->description.components.clear();
  direct->description.branches.front().node2 = 1;
  for (TestSystem* system : {floating.get(), direct.get()}) {
    NetworkPattern pattern;
    EXPECT_FALSE(FindNetworkPattern(pattern, system->description));
    const Outcome outcome = ExpectSameAsDense("no pattern", system->description,
                                              system->grid, *system->store);
    EXPECT_EQ(outcome.densePoints, 0);
  }
}

TEST(NetworkPattern, IsFoundAgainOnlyForAnotherShape) {
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  SystemDescription& d = system->description;
  NetworkPattern pattern;
  ASSERT_TRUE(FindNetworkPattern(pattern, d));
  EXPECT_TRUE(PatternFits(pattern, d));
  d.components[4].value *= 2.0f;  // values may change
  EXPECT_TRUE(PatternFits(pattern, d));
  d.components[4].node2 = 5;  // a component moved
  EXPECT_FALSE(PatternFits(pattern, d));
  d.components[4].node2 = 4;
  d.branches.front().driver = 1;  // a branch on another driver
  EXPECT_FALSE(PatternFits(pattern, d));
}

}  // namespace
}  // namespace zephon
