// The whole computing chain on the built-in two-way sample at the default
// frequency grid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/base/complex_arithmetic.h"
#include "core/base/frequency_grid.h"
#include "core/base/settings.h"
#include "core/circuit/circuit_functions.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/models/driver_functions.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

// Each test builds its own Sample, so the full chain runs again per test and nothing carries over
// between them.
struct Sample {
  Sample() : system(ComputeSample()) {}
  // Must stay the first member: members are initialised in declaration order, and the ones below
  // all read through this pointer. It owns the computed system that the references and the raw
  // store pointer look into.
  std::unique_ptr<ComputedSystem> system;
  const SystemDescription& description = system->description;
  const ResponseStore* store = system->results.get();
  const ComputationIssues& issues = system->issues;
  const int points = system->Points();
  const bool circuitSolved = system->circuitSolved;
};

// Both parts count, so a NaN or an infinity in either one fails the check.
bool Finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

TEST(SampleSystem, GeometryTargetAndWeighting) {
  Sample s;
  // ASSERT stops the test here, before results are read from a description or a circuit solution
  // that did not come about.
  ASSERT_TRUE(s.description.dataValid());
  ASSERT_TRUE(s.circuitSolved);
  EXPECT_FALSE(s.issues.Any());
  EXPECT_EQ(s.points, 50);
  const SpkBranch& woofer = *s.description.BranchByNumber(1);
  const SpkBranch& tweeter = *s.description.BranchByNumber(2);
  EXPECT_NEAR(s.store->branchGeometry[woofer.number].pointDistance[1], 2.02747, 1e-5);
  EXPECT_NEAR(s.store->branchGeometry[tweeter.number].pointDistance[1], 2.00250, 1e-5);
  // Distance less excess gives the reference distance the excess is measured from. It lies midway
  // between the two drivers: (2.02747 + 2.00250) / 2 = 2.01499, so the woofer is about 0.0125
  // farther than that, and the tweeter, which must yield the same reference, about as much nearer.
  const double mean = s.store->branchGeometry[woofer.number].pointDistance[1] -
                      s.store->branchGeometry[woofer.number].pointExcess[1];
  EXPECT_NEAR(mean, 2.01499, 1e-5);
  EXPECT_NEAR(s.store->branchGeometry[tweeter.number].pointDistance[1] -
                  s.store->branchGeometry[tweeter.number].pointExcess[1],
              mean, 1e-6);
  EXPECT_NEAR(s.store->branchGeometry[woofer.number].pointExcess[1], 0.0125, 1e-4);
  // Frequency points count from 1 up to and including points.
  for (int p = 1; p <= s.points; ++p) {
    EXPECT_NEAR(s.store->targetSpl[p], 92.0f, 1e-4) << p;
    EXPECT_EQ(s.store->targetSplPhase[p], 0.0f) << p;
    EXPECT_EQ(s.store->weighting[p], 1.0f) << p;
    EXPECT_EQ(s.store->targetImpedance[p], 0.0f) << p;
  }
}

TEST(SampleSystem, ResultsAreFiniteAndTheCrossoverSplitsTheBand) {
  Sample s;
  const SpkBranch& woofer = *s.description.BranchByNumber(1);
  const SpkBranch& tweeter = *s.description.BranchByNumber(2);
  for (int p = 1; p <= s.points; ++p) {
    EXPECT_TRUE(Finite(s.store->inputImpedance[p])) << p;
    EXPECT_GT(s.store->inputImpedance[p].re, 0.0f) << p;  // a passive load
    EXPECT_TRUE(std::isfinite(s.store->totalSpl[p][0])) << p;
    EXPECT_TRUE(std::isfinite(s.store->totalPower[p][0])) << p;
    EXPECT_EQ(s.store->totalSpl[p][0], s.store->totalSpl[p][1]) << p;  // one XYZ point
  }
  // 20 Hz: the woofer gets nearly all the voltage, the tweeter almost none;
  // 20 kHz the other way round.
  const auto level = [](Complex z) { return ToDecibels(ToPolar(z).magnitude); };
  // As voltage ratios the limits are about 0.89 for -1 dB, 0.01 for -40 dB, 0.32 for -10 dB and
  // 0.5 for -6 dB. They are loose on purpose of the check: they catch swapped branches or a filter
  // that does not act, not small shifts in level.
  EXPECT_GT(level(s.store->branchResponse[woofer.number].filterResponse[1]), -1.0f);
  EXPECT_LT(level(s.store->branchResponse[tweeter.number].filterResponse[1]), -40.0f);
  EXPECT_LT(level(s.store->branchResponse[woofer.number].filterResponse[s.points]),
            -10.0f);
  EXPECT_GT(level(s.store->branchResponse[tweeter.number].filterResponse[s.points]),
            -6.0f);
}

}  // namespace
}  // namespace zephon
