#include "core/circuit/tolerance_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/computed_system.h"

namespace zephon {
namespace {

// A resistor R in series with a resistive driver Rl whose response is 1: the
// level 20 log10(Rl / (R + Rl)) falls as R rises, so its q-th percentile is
// the level at R's (1 - q)-th, R (1 + t (1 - 2q)) for R uniform within +-t.
TEST(ToleranceBands, PercentilesOfAMonotoneLevelAreThoseOfTheValue) {
  constexpr double kR = 4.0, kLoad = 8.0, kTolerance = 0.10;
  SystemDescription d;
  d.circuitPresent = true;
  SpkBranch b;
  b.number = 1;
  b.driver = 1;
  b.node1 = 0;
  b.node2 = 2;
  d.branches.push_front(b);
  d.components.push_back({false, 1, 2, static_cast<float>(kR), ComponentKind::Res, 0.0f});
  d.observationPoints.assign(1, ObservationPoint{});
  d.observationPoints[0].active = true;
  FrequencyGrid grid;
  grid.count = 2;
  auto store = std::make_unique<ResponseStore>();
  for (int k = 1; k <= grid.count; ++k) {
    grid.frequency[k] = 100.0f * k;
    store->driverAdmittance[k][1] = {static_cast<float>(1.0 / kLoad), 0.0f};
    store->branchResponse[1].driverResponse[k][1] = {1.0f, 0.0f};
  }
  PartTolerances t;
  t.resistorPercent = 100.0 * kTolerance;
  const ToleranceBands bands = ComputeToleranceBands(d, grid, *store, t, 4000, 7);
  const auto level = [&](double r) { return 20.0 * std::log10(kLoad / (r + kLoad)); };
  for (int k = 1; k <= grid.count; ++k) {
    EXPECT_NEAR(bands.nominal[k], level(kR), 1e-5);
    EXPECT_NEAR(bands.p5[k], level(kR * (1.0 + kTolerance * 0.9)), 0.01);
    EXPECT_NEAR(bands.p50[k], level(kR), 0.01);
    EXPECT_NEAR(bands.p95[k], level(kR * (1.0 - kTolerance * 0.9)), 0.01);
  }
}

// The sample with C +-5 %, L +-3 %, R +-1 %: the bands of 1000 and of 4000
// draws agree within 0.05 dB, a seed gives the same bands again, and the
// band holds the nominal level.
TEST(ToleranceBands, ThousandDrawsAgreeWithFourThousand) {
  const auto sample = ComputeSample();
  ASSERT_TRUE(sample->Valid());
  const auto bands = [&](int draws, uint64_t seed) {
    return ComputeToleranceBands(sample->description, sample->grid, *sample->results,
                                 PartTolerances{}, draws, seed);
  };
  const ToleranceBands a = bands(1000, 1), b = bands(4000, 2), again = bands(1000, 1);
  double widest = 0.0;
  for (int k = 1; k <= sample->grid.count; ++k) {
    EXPECT_NEAR(a.p5[k], b.p5[k], 0.05) << k;
    EXPECT_NEAR(a.p50[k], b.p50[k], 0.05) << k;
    EXPECT_NEAR(a.p95[k], b.p95[k], 0.05) << k;
    EXPECT_EQ(a.p95[k], again.p95[k]);
    EXPECT_LE(b.p5[k], b.nominal[k] + 1e-3);
    EXPECT_GE(b.p95[k], b.nominal[k] - 1e-3);
    widest = std::max(widest, b.p95[k] - b.p5[k]);
  }
  EXPECT_GT(widest, 0.1) << "the tolerances move the level by tenths of a dB";
}

}  // namespace
}  // namespace zephon
