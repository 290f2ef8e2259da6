#include "core/models/geometry_corrections.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <memory>

#include "core/description/coordinates.h"

namespace zephon {
namespace {

using Cx = std::complex<double>;

SpkBranch Branch(int number, int driver, float x, float y, float z,
                 float polarity = 1.0f) {
  SpkBranch b;
  b.number = static_cast<int16_t>(number);
  b.driver = static_cast<int16_t>(driver);
  b.node1 = 0;
  b.node2 = 1;
  b.x = x;
  b.y = y;
  b.z = z;
  b.polarity = polarity;
  return b;
}

struct Fixture {
  explicit Fixture(float f = 1000.0f) {
    grid.count = 1;
    grid.frequency[1] = f;
    for (int drv = 1; drv <= kMaxDrivers; ++drv) store->driverSpl[1][drv] = {0.6f, -0.3f};
  }
  void Run() { ComputeGeometryCorrections(description, grid, *store, progress, issues); }
  Cx Response(const SpkBranch& b, int k) const {
    const Complex z = store->branchResponse[b.number].driverResponse[1][k];
    return {z.re, z.im};
  }
  const BranchGeometry& Path(const SpkBranch& b) const {
    return store->branchGeometry[b.number];
  }
  SystemDescription description;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  SilentProgress progress;
  ComputationIssues issues;
};

TEST(GeometryCorrections, TwoWayDistancesDelaysAndLevels) {
  Fixture fx(1000.0f);
  SystemDescription& d = fx.description;
  d.targetZ = 2.0f;  // no RAB points: the observation point is the target
  SetTargetPoint(d);
  d.branches.push_front(Branch(1, 1, 0.0f, -0.100f, -0.025f));
  d.branches.push_front(Branch(2, 2, 0.0f, 0.100f, 0.000f));
  fx.Run();
  ASSERT_EQ(d.observationPoints.size(), 1u);
  const SpkBranch& woofer = *d.BranchByNumber(1);
  const SpkBranch& tweeter = *d.BranchByNumber(2);
  EXPECT_NEAR(fx.Path(woofer).pointDistance[1], 2.02747, 1e-5);
  EXPECT_NEAR(fx.Path(tweeter).pointDistance[1], 2.00250, 1e-5);
  const double mean = (std::hypot(0.1, 2.025) + std::hypot(0.1, 2.0)) / 2.0;
  EXPECT_NEAR(mean, 2.01499, 1e-5);
  EXPECT_NEAR(fx.Path(woofer).pointExcess[1], std::hypot(0.1, 2.025) - mean, 1e-6);
  EXPECT_NEAR(fx.Path(woofer).pointExcess[1], 0.0125, 1e-4);
  EXPECT_NEAR(fx.Path(tweeter).pointExcess[1], -0.0125, 1e-4);
  // Inverse distance and the phase of the excess path.
  const Cx spl(0.6, -0.3);
  for (const SpkBranch* b : {&woofer, &tweeter}) {
    const double phi = -6.283185308 * 1000.0 * fx.Path(*b).pointExcess[1] / 345.0;
    const Cx expected = spl * std::polar(1.0 / fx.Path(*b).pointDistance[1], phi);
    EXPECT_NEAR(std::abs(fx.Response(*b, 1) - expected), 0.0, 1e-6) << b->number;
  }
}

TEST(GeometryCorrections, PolarityCoincidenceAndDirectivity) {
  Fixture fx(3450.0f);
  SystemDescription& d = fx.description;
  d.rabGiven = true;
  ObservationPoint side;
  side.x = 1.0f;
  side.active = true;
  ObservationPoint front;
  front.z = 1.0f;
  front.active = true;
  d.observationPoints = {side, front};
  d.branches.push_front(Branch(1, 1, 0.0f, 0.0f, 0.0f));  // driver 1 with EPD 0.2 m
  d.branches.push_front(Branch(2, 2, 0.0f, 0.0f, 0.0f, -1.0f));  // driver 2 without EPD
  d.branches.push_front(Branch(3, 3, 1.0f, 0.0f, 0.0f));         // at the side point
  d.epdEntries.push_front({0.2f, 1});
  fx.Run();
  const Cx spl(0.6, -0.3);
  const SpkBranch& piston = *d.BranchByNumber(1);
  const SpkBranch& inverted = *d.BranchByNumber(2);
  const SpkBranch& coincident = *d.BranchByNumber(3);
  // Both paths from the origin are 1 m, the mean is (1 + 1 + 1 + 1 + 0 + sqrt 2) / 6.
  const double excess = 1.0 - (4.0 + std::sqrt(2.0)) / 6.0;
  const Cx delay = std::polar(1.0, -6.283185308 * 3450.0 * excess / 345.0);
  // Off axis by 90 degrees at x = 2 pi: 2 J1(x) / x, past the first zero.
  const double directivity = 2.0 * std::cyl_bessel_j(1.0, 2.0 * M_PI) / (2.0 * M_PI);
  EXPECT_NEAR(directivity, -0.0676, 1e-4);
  EXPECT_NEAR(std::abs(fx.Response(piston, 1) - spl * delay * directivity), 0.0, 2e-6);
  EXPECT_NEAR(std::abs(fx.Response(piston, 2) - spl * delay), 0.0, 2e-6);  // on axis
  // Without EPD the pattern is 1 in every direction; polarity -1 inverts.
  EXPECT_NEAR(std::abs(fx.Response(inverted, 1) + spl * delay), 0.0, 2e-6);
  EXPECT_NEAR(std::abs(fx.Response(inverted, 2) + spl * delay), 0.0, 2e-6);
  // No distance law and no phase where the point meets the branch.
  EXPECT_EQ(fx.Path(coincident).pointDistance[1], 0.0f);
  EXPECT_NEAR(std::abs(fx.Response(coincident, 1) - spl), 0.0, 1e-7);
}

TEST(GeometryCorrections, PressureBeyondSinglePrecisionStaysFinite) {
  // An absurd sensitivity 5 cm from the driver: 20 x 1e38 does not fit.
  Fixture fx;
  fx.store->driverSpl[1][1] = {1.0e38f, -1.0e38f};
  ObservationPoint near;
  near.z = 0.05f;
  near.active = true;
  fx.description.rabGiven = true;
  fx.description.observationPoints = {near};
  fx.description.branches.push_front(Branch(1, 1, 0.0f, 0.0f, 0.0f));
  fx.Run();
  const Complex z = fx.store->branchResponse[1].driverResponse[1][1];
  EXPECT_EQ(z.re, FLT_MAX);
  EXPECT_EQ(z.im, -FLT_MAX);
}

TEST(GeometryCorrections, PistonFunctionFollowsTheBesselFunction) {
  EXPECT_EQ(PistonDirectivity(0.0), 0.5f);
  EXPECT_EQ(PistonDirectivity(2.0e6), 0.0f);
  for (double x : {0.01, 0.5, 1.5, 2.999, 3.0, 3.001, 3.8317, 5.0, 2.0 * M_PI, 10.0, 37.0,
                   500.0, -4.0}) {
    const double exact = std::cyl_bessel_j(1.0, std::fabs(x)) / std::fabs(x);
    // The series below 3 is good to about 1e-8; the asymptotic form above 3
    // carries a t^6 coefficient of -0.00027873 in f1, good to about 1e-5.
    EXPECT_NEAR(PistonDirectivity(x), exact, std::fabs(x) <= 3.0 ? 2e-7 : 2e-5) << x;
  }
}

// A driver with polar responses takes them toward the point in place of the
// piston; here a HOR 30 line 6 dB down with a quarter turn of phase, and
// the point 30 degrees off the axis in the driver's horizontal plane (the
// driver turned 10 degrees toward +x, the point 40 degrees round).
TEST(GeometryCorrections, PolarResponsesReplaceThePiston) {
  Fixture fx(1000.0f);
  SystemDescription& d = fx.description;
  auto curve = [&d](float level, float phase) {
    MeasuredCurve c;
    c.frequency = {100.0f, 10000.0f};
    c.value = {level, level};
    c.phase = {phase, phase};
    d.measuredCurves.push_back(c);
    return static_cast<int>(d.measuredCurves.size()) - 1;
  };
  MeasuredEntry frd;
  frd.curve = curve(90.0f, 0.0f);
  frd.driver = 1;
  frd.module = ModuleKind::SoundPressure;
  d.measuredEntries.push_front(frd);
  PolarEntry hor;
  hor.angleDegrees = 30.0f;
  hor.curve = curve(84.0f, 90.0f);
  hor.driver = 1;
  d.polarEntries.push_back(hor);
  d.epdEntries.push_front({0.2f, 1});  // the piston, not used here

  const double toward = 40.0 * M_PI / 180.0;
  d.targetX = static_cast<float>(2.0 * std::sin(toward));
  d.targetZ = static_cast<float>(2.0 * std::cos(toward));
  SetTargetPoint(d);
  SpkBranch b = Branch(1, 1, 0.0f, 0.0f, 0.0f);
  b.beta = static_cast<float>(10.0 * M_PI / 180.0);
  b.axisTheta = AxisAngles(b.alpha, b.beta);
  d.branches.push_front(b);
  fx.Run();
  const Cx spl(0.6, -0.3);
  const Cx expected = spl * std::polar(std::pow(10.0, -6.0 / 20.0) / 2.0, M_PI / 2.0);
  EXPECT_NEAR(std::abs(fx.Response(b, 1) - expected), 0.0, 1e-6);
}

}  // namespace
}  // namespace zephon
