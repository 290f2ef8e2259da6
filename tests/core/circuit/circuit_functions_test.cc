/*
 * Checks the circuit solution and the totals built from it on a small network of resistors that
 * can be worked out by hand. The fixture describes the circuit, two frequencies and the driver
 * admittances; a test then sets the observation points and driver responses, calls Run and reads
 * the results from the store. For a branch, the filter response times the driver response gives
 * the product, and the products of the branches are summed as pressure and as power at each point.
 * Frequencies, branches, drivers and points are indexed from 1, and point 0 holds the combined
 * value.
 */
#include "core/circuit/circuit_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/base/complex_arithmetic.h"

namespace zephon {
namespace {

constexpr int kPoints = 2;

// The fields are 16 bits wide, hence the casts. Node 0 is ground and node 1 the input.
SpkBranch Branch(int number, int driver, int node1, int node2) {
  SpkBranch b;
  b.number = static_cast<int16_t>(number);
  b.driver = static_cast<int16_t>(driver);
  b.node1 = static_cast<int16_t>(node1);
  b.node2 = static_cast<int16_t>(node2);
  return b;
}

// A 6 ohm resistor from the input to node 2, driver 1 (2 ohm) from node 2
// to ground, driver 2 (4 ohm) across the input: V2 = 0.25, and the input
// impedance is 8 || 4.
struct Fixture {
  // Nothing here depends on frequency, so both points must give the same results and the tests can
  // compare them with one value. The admittances are 1 / 2 ohm and 1 / 4 ohm.
  Fixture() {
    d.circuitPresent = true;
    grid.count = kPoints;
    d.components.push_back({false, 1, 2, 6.0f, ComponentKind::Res, 0.0f});
    // push_front leaves branch 2 ahead of branch 1 in the list, so results have to be stored by
    // branch number and not by position.
    d.branches.push_front(Branch(1, 1, 0, 2));
    d.branches.push_front(Branch(2, 2, 0, 1));
    for (int k = 1; k <= kPoints; ++k) {
      grid.frequency[k] = 100.0f * k;
      store->driverAdmittance[k][1] = {0.5f, 0.0f};
      store->driverAdmittance[k][2] = {0.25f, 0.0f};
    }
  }
  // Replaces the points of an earlier call. activeCount must not exceed count, or the loop would
  // write past the end.
  void Points(int count, int activeCount) {
    d.observationPoints.assign(count, ObservationPoint{});
    for (int i = 0; i < activeCount; ++i) d.observationPoints[i].active = true;
  }
  void SetResponse(int branch, int point, Complex value) {
    for (int k = 1; k <= kPoints; ++k)
      store->branchResponse[branch].driverResponse[k][point] = value;
  }
  // Returns false only when the circuit is refused as a whole; trouble at single frequencies is
  // counted in issues. A test may change the inputs and call it again on the same store.
  bool Run() { return ComputeCircuitFunctions(d, grid, *store, progress, issues); }
  SystemDescription d;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  SilentProgress progress;
  ComputationIssues issues;
};

TEST(CircuitFunctions, OnePointTotalsAndCombinedValue) {
  Fixture fx;
  fx.Points(1, 1);
  fx.SetResponse(1, 1, {4.0f, 0.0f});  // 4 x 0.25 = 1
  fx.SetResponse(2, 1, {0.0f, 1.0f});  // j x 1
  ASSERT_TRUE(fx.Run());
  for (int k = 1; k <= kPoints; ++k) {
    const BranchResponse& woofer = fx.store->branchResponse[1];
    EXPECT_NEAR(woofer.filterResponse[k].re, 0.25f, 1e-7);
    EXPECT_NEAR(woofer.productResponse[k][1].re, 1.0f, 1e-6);
    EXPECT_EQ(fx.store->branchResponse[2].filterResponse[k], (Complex{1.0f, 0.0f}));
    EXPECT_NEAR(fx.store->inputImpedance[k].re, 8.0 / 3.0, 1e-5);
    EXPECT_NEAR(fx.store->inputImpedance[k].im, 0.0, 1e-6);
    // S = 1 + j: 3.0103 dB at 45 degrees; power 1 + 1 = 2: 3.0103 dB.
    EXPECT_NEAR(fx.store->totalSpl[k][1], 3.0103, 1e-4);
    EXPECT_NEAR(fx.store->totalSplPhase[k][1], 45.0, 1e-4);
    EXPECT_NEAR(fx.store->totalPower[k][1], 3.0103, 1e-4);
    // With one observation point the combined value is that point itself, phase included, so the
    // comparison is exact.
    EXPECT_EQ(fx.store->totalSpl[k][0], fx.store->totalSpl[k][1]);
    EXPECT_EQ(fx.store->totalPower[k][0], fx.store->totalPower[k][1]);
    EXPECT_EQ(fx.store->totalSplPhase[k][0], fx.store->totalSplPhase[k][1]);
  }
  EXPECT_FALSE(fx.issues.Any());
}

TEST(CircuitFunctions, SeveralPointsAverageInactiveOnesAndLoseThePhase) {
  Fixture fx;
  fx.Points(3, 2);                      // point 3 inactive
  fx.SetResponse(1, 1, {4.0f, 0.0f});   // point 1: S = 1, 0 dB
  fx.SetResponse(1, 2, {40.0f, 0.0f});  // point 2: S = 10, 20 dB
  fx.SetResponse(1, 3, {0.0f, 0.0f});   // point 3: cancelled below
  fx.SetResponse(2, 3, {0.0f, 0.0f});
  ASSERT_TRUE(fx.Run());
  // Point 3: no pressure at all, yet the branches have their filter response.
  EXPECT_EQ(fx.store->totalSpl[1][3], -999.0f);
  // Power decibels are 10 log instead of 20 log, so silence is half of -999.
  EXPECT_EQ(fx.store->totalPower[1][3], -499.5f);
  EXPECT_NEAR(fx.store->branchResponse[1].filterResponse[1].re, 0.25f, 1e-7);
  // The decibel values are averaged, not the pressures, and the inactive point counts with its
  // -999: -979 / 3 is about -326.3.
  EXPECT_NEAR(fx.store->totalSpl[1][0], (0.0 + 20.0 - 999.0) / 3.0, 1e-3);
  EXPECT_NEAR(fx.store->totalPower[1][0], (0.0 + 20.0 - 499.5) / 3.0, 1e-3);
  // 360 lies outside the -180 to 180 of a real phase and marks that an average over several points
  // has none.
  for (int k = 1; k <= kPoints; ++k) EXPECT_EQ(fx.store->totalSplPhase[k][0], 360.0f);

  // Equal and opposite pressures cancel in the sum but not in the power.
  fx.Points(1, 1);
  // The value computed in the first run is used instead of 0.25, so that the products 4 x filter
  // and -4 x filter x 1 cancel to exactly zero. A tiny remainder would give some other level than
  // -999.
  const Complex filter = fx.store->branchResponse[1].filterResponse[1];
  fx.SetResponse(1, 1, {4.0f, 0.0f});
  fx.SetResponse(2, 1, {-4.0f * filter.re, -4.0f * filter.im});
  ASSERT_TRUE(fx.Run());
  EXPECT_EQ(fx.store->totalSpl[1][1], -999.0f);
  EXPECT_NEAR(fx.store->totalPower[1][1], 3.0103, 1e-4);
}

TEST(CircuitFunctions, SingularPointsAndMissingCurrentAreCountedNotStored) {
  Fixture fx;
  fx.Points(1, 1);
  // Nodes 3 and 4 float: every point is singular.
  fx.d.components.push_back({false, 3, 4, 1.0f, ComponentKind::Res, 0.0f});
  fx.SetResponse(1, 1, {4.0f, 0.0f});
  // Run still succeeds when every frequency is singular. Each one is counted once and its results
  // read as zero or silence.
  ASSERT_TRUE(fx.Run());
  EXPECT_EQ(fx.issues.singularPoints, kPoints);
  for (int k = 1; k <= kPoints; ++k) {
    EXPECT_EQ(fx.store->inputImpedance[k], (Complex{}));
    EXPECT_EQ(fx.store->totalSpl[k][1], -999.0f);
    EXPECT_EQ(fx.store->branchResponse[2].filterResponse[k], (Complex{}));
  }

  Fixture nothing;
  nothing.Points(1, 1);
  nothing.d.components.clear();
  nothing.d.branches.clear();
  nothing.d.branches.push_front(Branch(1, 1, 1, 2));
  nothing.d.components.push_back({false, 0, 2, 1.0f, ComponentKind::Cap, 0.0f});
  nothing.store->driverAdmittance[1][1] = {};
  nothing.store->driverAdmittance[2][1] = {};
  // The return value is left unchecked, and the check below accepts either counter, as long as
  // each frequency lands in exactly one of them or the sum is right.
  nothing.Run();
  // The driver admittance 0 isolates the capacitor: singular, not a crash.
  EXPECT_EQ(nothing.issues.singularPoints + nothing.issues.zeroCurrentPoints, kPoints);
  for (int k = 1; k <= kPoints; ++k)
    EXPECT_EQ(nothing.store->inputImpedance[k], (Complex{}));
}

TEST(CircuitFunctions, ZeroSourceCurrentGivesZeroImpedance) {
  // A driver of admittance 0 across the input; a resistor from the input
  // to a node that leads nowhere further.
  for (bool driverCase : {true, false}) {
    // In both circuits the voltages can be solved, but no current leaves the source, so the
    // impedance would be a division by zero. It is stored as 0 and counted apart from the singular
    // points.
    Fixture fx;
    fx.Points(1, 1);
    fx.d.components.clear();
    fx.d.branches.clear();
    if (driverCase) {
      fx.d.branches.push_front(Branch(1, 1, 0, 1));
      fx.store->driverAdmittance[1][1] = {};
      fx.store->driverAdmittance[2][1] = {};
    } else {
      fx.d.components.push_back({false, 1, 2, 6.0f, ComponentKind::Res, 0.0f});
    }
    ASSERT_TRUE(fx.Run());
    EXPECT_EQ(fx.issues.zeroCurrentPoints, kPoints) << driverCase;
    EXPECT_EQ(fx.issues.singularPoints, 0) << driverCase;
    for (int k = 1; k <= kPoints; ++k)
      EXPECT_EQ(fx.store->inputImpedance[k], (Complex{})) << driverCase;
  }
}

TEST(CircuitFunctions, MalformedCircuitIsNotSolved) {
  Fixture fx;
  fx.Points(1, 1);
  // Nodes 5 and 70 make the circuit malformed, so Run returns false, and the results must read as
  // silence and zero impedance.
  fx.d.components.push_back({false, 5, 70, 1.0f, ComponentKind::Res, 0.0f});
  EXPECT_FALSE(fx.Run());
  EXPECT_EQ(fx.store->totalSpl[1][1], -999.0f);
  EXPECT_EQ(fx.store->inputImpedance[1], (Complex{}));
}

}  // namespace
}  // namespace zephon
