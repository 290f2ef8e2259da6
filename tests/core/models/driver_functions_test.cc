/*
 * Checks how entries of a system description combine into each driver's admittance and sound
 * pressure, and into the target and weighting curves. Each test fills the description of a fresh
 * Fixture, runs the calculation, then reads the store and the issue list. Drivers and frequency
 * points count from 1. An entry that cannot be evaluated must count as a factor of 1 and be
 * reported.
 */
#include "core/models/driver_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/base/complex_arithmetic.h"
#include "core/models/target_functions.h"

namespace zephon {
namespace {

// The frequency table in Fixture must grow with this count: a larger count alone would fill the
// rest with 0 Hz, a smaller one would not compile. Tests also read points 2 (50 Hz) and 5 by
// number.
constexpr int kPoints = 5;

struct Fixture {
  Fixture() {
    const float f[kPoints + 1] = {0.0f, 20.0f, 50.0f, 500.0f, 5000.0f, 20000.0f};
    grid.count = kPoints;
    for (int p = 1; p <= kPoints; ++p) grid.frequency[p] = f[p];
  }
  void Run() {
    // Impedances go first, so their failures stand ahead of the sound pressure ones in issues; a
    // test below relies on that order.
    ComputeDriverImpedances(description, grid, *store, progress, issues);
    ComputeDriverSoundPressures(description, grid, *store, progress, issues);
  }
  SystemDescription description;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  SilentProgress progress;
  ComputationIssues issues;
};

TEST(DriverFunctions, WithoutSubmodulesOneOhmAndTheDriveLevel) {
  Fixture fx;
  // Twice 2.83 V, which gives the expected drive level of 2 with no phase.
  fx.description.inputVoltage = 5.66f;
  fx.Run();
  for (int p = 1; p <= kPoints; ++p) {
    for (int drv = 1; drv <= kMaxDrivers; ++drv) {
      EXPECT_EQ(fx.store->driverAdmittance[p][drv], (Complex{1.0f, 0.0f}));
      EXPECT_FLOAT_EQ(fx.store->driverSpl[p][drv].re, 2.0f);
      EXPECT_EQ(fx.store->driverSpl[p][drv].im, 0.0f);
    }
  }
  EXPECT_FALSE(fx.issues.Any());
}

TEST(DriverFunctions, SubmodulesOfOneDriverMultiply) {
  Fixture fx;
  SystemDescription& d = fx.description;
  // Two IMPEDANCE sections of driver 2 (ICR 2 and ICR 4) and a closed box.
  d.icrEntries.push_front({2.0f, 2, ModuleKind::Impedance});
  d.icrEntries.push_front({4.0f, 2, ModuleKind::Impedance});
  d.icrEntries.push_front({3.0f, 3, ModuleKind::Target});  // another module: ignored here
  d.senEntries.push_front({92.0f, 1, 'D', ModuleKind::SoundPressure});
  BoxModelEntry acb;
  acb.kind = BoxKind::Closed;
  acb.module = ModuleKind::SoundPressure;
  acb.driver = 3;
  acb.fs = 50.0f;
  acb.qts = 0.5f;
  acb.alpha = 1.0f;
  d.boxModelEntries.push_front(acb);
  fx.Run();
  for (int p = 1; p <= kPoints; ++p) {
    // The two sections multiply as impedances and the store holds the inverse: 1 / (2 x 4) =
    // 0.125.
    EXPECT_FLOAT_EQ(fx.store->driverAdmittance[p][2].re, 0.125f);
    EXPECT_EQ(fx.store->driverAdmittance[p][3], (Complex{1.0f, 0.0f}));
    EXPECT_NEAR(ToDecibels(ToPolar(fx.store->driverSpl[p][1]).magnitude), 92.0f, 1e-4);
  }
  // Point 2 is at fs, so s = j and s^2 / (s^2 + s / Qts + 1 + alpha) becomes -1 / (1 + 2j) = -0.2
  // + 0.4j.
  EXPECT_NEAR(fx.store->driverSpl[2][3].re, -0.2f, 1e-6);
  EXPECT_NEAR(fx.store->driverSpl[2][3].im, 0.4f, 1e-6);
}

TEST(DriverFunctions, FactorsThatDivideByZeroCountAsOneAndAreNamed) {
  Fixture fx;
  SystemDescription& d = fx.description;
  d.senEntries.push_front({2.0f, 1, 'L', ModuleKind::SoundPressure});
  BoxModelEntry acb;
  acb.kind = BoxKind::Closed;
  acb.module = ModuleKind::SoundPressure;
  acb.driver = 1;
  acb.fs = 50.0f;  // Qts left at 0
  d.boxModelEntries.push_front(acb);
  TfnEntry tfn;
  tfn.module = ModuleKind::Impedance;
  tfn.driver = 4;
  tfn.normalisingFrequency = 100.0f;
  tfn.numeratorCount = 1;
  tfn.denominatorCount = 1;
  tfn.coefficients[1] = 1.0f;  // denominator coefficient stays 0
  d.tfnEntries.push_front(tfn);
  d.icrEntries.push_front({0.0f, 3, ModuleKind::Impedance});  // 0 ohm
  fx.Run();
  for (int p = 1; p <= kPoints; ++p) {
    EXPECT_EQ(fx.store->driverSpl[p][1], (Complex{2.0f, 0.0f}));
    EXPECT_EQ(fx.store->driverAdmittance[p][4], (Complex{1.0f, 0.0f}));
    EXPECT_EQ(fx.store->driverAdmittance[p][3], (Complex{1.0f, 0.0f}));
  }
  // Each failed entry gives one record that counts its points, not one record per point, which
  // would make 15. The assert ends the test on any other size, so the indexing below stays in
  // range.
  ASSERT_EQ(fx.issues.factorFailures.size(), 3u);
  const auto& f = fx.issues.factorFailures;
  EXPECT_EQ(f[0].submodule, "TFN");
  EXPECT_EQ(f[0].driver, 4);
  EXPECT_EQ(f[0].module, ModuleKind::Impedance);
  EXPECT_EQ(f[1].submodule, "impedance");
  EXPECT_EQ(f[1].driver, 3);
  EXPECT_EQ(f[2].submodule, "ACB/SCB");
  EXPECT_EQ(f[2].driver, 1);
  for (const FactorFailure& failure : f) EXPECT_EQ(failure.points, kPoints);
}

TEST(TargetFunctions, CurvesFromTheirOwnModules) {
  Fixture fx;
  SystemDescription& d = fx.description;
  d.senEntries.push_front({90.0f, 0, 'D', ModuleKind::Target});
  d.filterEntries.push_front({50.0f, 0, 12, 'H', ModuleKind::Target});
  d.icrEntries.push_front({8.0f, 0, ModuleKind::TargetImpedance});
  d.senEntries.push_front({2.0f, 0, 'L', ModuleKind::Weighting});
  d.senEntries.push_front(
      {80.0f, 1, 'D', ModuleKind::SoundPressure});  // a driver's: ignored
  ComputeTargetFunctions(d, fx.grid, *fx.store, fx.progress, fx.issues);
  EXPECT_NEAR(fx.store->targetSpl[2], 90.0 - 3.0103, 1e-3);  // at 50 Hz
  EXPECT_NEAR(fx.store->targetSplPhase[2], 90.0, 1e-3);      // BUT 2 high-pass at fc
  EXPECT_NEAR(fx.store->targetSpl[5], 90.0, 1e-4);           // 20 kHz
  for (int p = 1; p <= kPoints; ++p) {
    // The curve is the level of the admittance, hence the minus sign: -20 log10(8) = -18.0618 dB.
    EXPECT_NEAR(fx.store->targetImpedance[p], -18.0618, 1e-3);
    EXPECT_NEAR(fx.store->targetImpedancePhase[p], 0.0, 1e-6);
    EXPECT_FLOAT_EQ(fx.store->weighting[p], 2.0f);
  }
  // The sensitivity alone, as a linear value: 10^(90 / 20) = 10^4.5. The high-pass entry does not
  // change it.
  EXPECT_FLOAT_EQ(TargetSensitivity(d), std::pow(10.0f, 4.5f));
  EXPECT_FALSE(fx.issues.Any());
}

TEST(TargetFunctions, WithoutModulesFlatUnitCurves) {
  Fixture fx;
  ComputeTargetFunctions(fx.description, fx.grid, *fx.store, fx.progress, fx.issues);
  for (int p = 1; p <= kPoints; ++p) {
    // Target curves are levels in dB, so a unit factor reads 0, while the weighting is linear and
    // reads 1.
    EXPECT_EQ(fx.store->targetSpl[p], 0.0f);
    EXPECT_EQ(fx.store->targetImpedance[p], 0.0f);
    EXPECT_EQ(fx.store->weighting[p], 1.0f);
  }
  EXPECT_EQ(TargetSensitivity(fx.description), 1.0f);
}

TEST(TargetFunctions, ZeroTargetImpedanceIsTakenAsOneOhm) {
  Fixture fx;
  fx.description.icrEntries.push_front({0.0f, 0, ModuleKind::TargetImpedance});
  ComputeTargetFunctions(fx.description, fx.grid, *fx.store, fx.progress, fx.issues);
  for (int p = 1; p <= kPoints; ++p) EXPECT_EQ(fx.store->targetImpedance[p], 0.0f);
  ASSERT_EQ(fx.issues.factorFailures.size(), 1u);
  EXPECT_EQ(fx.issues.factorFailures[0].module, ModuleKind::TargetImpedance);
}

}  // namespace
}  // namespace zephon
