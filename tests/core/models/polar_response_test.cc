#include "core/models/polar_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zephon {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// A driver 1 whose FRD is flat at 90 dB with phase 0, and whose polar
// lines are flat at 90 + level dB with the given phase (degrees).
struct PolarLine {
  PolarPlane plane;
  float angle;
  float levelDb;
  float phaseDegrees = 0.0f;
};

SystemDescription Driver(const std::vector<PolarLine>& lines) {
  SystemDescription d;
  auto curve = [&d](float level, float phase) {
    MeasuredCurve c;
    c.frequency = {100.0f, 10000.0f};
    c.value = {90.0f + level, 90.0f + level};
    c.phase = {phase, phase};
    d.measuredCurves.push_back(c);
    return static_cast<int>(d.measuredCurves.size()) - 1;
  };
  MeasuredEntry frd;
  frd.curve = curve(0.0f, 0.0f);
  frd.driver = 1;
  frd.module = ModuleKind::SoundPressure;
  d.measuredEntries.push_front(frd);
  for (const PolarLine& l : lines) {
    PolarEntry e;
    e.plane = l.plane;
    e.angleDegrees = l.angle;
    e.curve = curve(l.levelDb, l.phaseDegrees);
    e.driver = 1;
    d.polarEntries.push_back(e);
  }
  return d;
}

// The direction theta degrees off the axis at azimuth psi degrees around it.
Direction Off(double theta, double psi) {
  return {std::sin(theta * kDegree) * std::cos(psi * kDegree),
          std::sin(theta * kDegree) * std::sin(psi * kDegree), std::cos(theta * kDegree)};
}

double LevelDb(Complex c) { return 20.0 * std::log10(std::hypot(c.re, c.im)); }

constexpr PolarPlane kH = PolarPlane::Horizontal;
constexpr PolarPlane kV = PolarPlane::Vertical;

TEST(PolarResponseTest, DriverFrameFollowsTheAxisTilt) {
  SpkBranch b;
  Direction u = DriverFrameDirection(b, 0.3, -0.2, 2.0);
  EXPECT_DOUBLE_EQ(u[0], 0.3);
  EXPECT_DOUBLE_EQ(u[1], -0.2);
  EXPECT_DOUBLE_EQ(u[2], 2.0);
  // Tilted 30 degrees up: the axis is the frame's z, straight up is 60
  // degrees above it in the vertical plane.
  b.alpha = static_cast<float>(30.0 * kDegree);
  u = DriverFrameDirection(b, 0.0, std::sin(b.alpha), std::cos(b.alpha));
  EXPECT_NEAR(u[0], 0.0, 1e-7);
  EXPECT_NEAR(u[1], 0.0, 1e-7);
  EXPECT_NEAR(u[2], 1.0, 1e-7);
  u = DriverFrameDirection(b, 0.0, 1.0, 0.0);
  EXPECT_NEAR(u[1], std::cos(b.alpha), 1e-7);
  EXPECT_NEAR(u[2], std::sin(b.alpha), 1e-7);
  // Turned 90 degrees toward +x: the system's -z is the frame's +x.
  b.alpha = 0.0f;
  b.beta = static_cast<float>(90.0 * kDegree);
  u = DriverFrameDirection(b, 0.0, 0.0, -1.0);
  EXPECT_NEAR(u[0], 1.0, 1e-7);
  EXPECT_NEAR(u[2], 0.0, 1e-7);
}

TEST(PolarResponseTest, HasPolarResponsesNeedsPolarLinesAndTheFrd) {
  SystemDescription d = Driver({{kH, 30.0f, -3.0f}});
  EXPECT_TRUE(HasPolarResponses(d, 1));
  EXPECT_FALSE(HasPolarResponses(d, 2));
  d.measuredEntries.clear();
  EXPECT_FALSE(HasPolarResponses(d, 1));
}

// One side measured: mirrored, linear in angle, and level beyond the
// outermost angle (its mirror is the same response round the back).
TEST(PolarResponseTest, AOneSidedPlaneIsMirroredAndLinearInAngle) {
  const SystemDescription d = Driver({{kH, 60.0f, -9.0f}, {kH, 30.0f, -3.0f}});
  const PolarSample s = PolarResponse(d, 1).At(1000.0);
  struct Case {
    double theta, psi, levelDb;
  };
  for (const Case& c :
       {Case{0, 0, 0.0}, Case{15, 0, -1.5}, Case{45, 0, -6.0}, Case{45, 180, -6.0},
        Case{60, 180, -9.0}, Case{120, 0, -9.0}, Case{180, 0, -9.0},
        // No VER lines: the vertical plane is the horizontal one.
        Case{45, 90, -6.0}, Case{45, 270, -6.0}, Case{45, 33, -6.0}}) {
    EXPECT_NEAR(LevelDb(s.Toward(Off(c.theta, c.psi))), c.levelDb, 1e-5)
        << c.theta << " " << c.psi;
  }
}

TEST(PolarResponseTest, ATwoSidedPlaneWrapsRoundTheBack) {
  const SystemDescription d = Driver({{kH, 90.0f, -10.0f}, {kH, -90.0f, -20.0f}});
  const PolarSample s = PolarResponse(d, 1).At(1000.0);
  EXPECT_NEAR(LevelDb(s.Toward(Off(180, 0))), -15.0, 1e-5);
  EXPECT_NEAR(LevelDb(s.Toward(Off(135, 0))), -12.5, 1e-5);    // +135
  EXPECT_NEAR(LevelDb(s.Toward(Off(135, 180))), -17.5, 1e-5);  // -135
  EXPECT_NEAR(LevelDb(s.Toward(Off(45, 180))), -10.0, 1e-5);
}

// Elliptical weighting: cos^2 psi of the horizontal plane, sin^2 psi of the
// vertical one, each on the side the direction leans to.
TEST(PolarResponseTest, BetweenThePlanesLevelsAreWeightedBySquaredCosineAndSine) {
  const SystemDescription d = Driver({{kH, 30.0f, -3.0f},
                                      {kH, -30.0f, -4.0f},
                                      {kV, 30.0f, -6.0f},
                                      {kV, -30.0f, -12.0f}});
  const PolarSample s = PolarResponse(d, 1).At(1000.0);
  struct Case {
    double psi, levelDb;
  };
  for (const Case& c :
       {Case{0, -3.0}, Case{90, -6.0}, Case{180, -4.0}, Case{270, -12.0}, Case{45, -4.5},
        Case{135, -5.0}, Case{-45, -7.5}, Case{30, -3.75}}) {
    EXPECT_NEAR(LevelDb(s.Toward(Off(30, c.psi))), c.levelDb, 1e-5) << c.psi;
  }
}

// Phases join by the shortest turn, both along a plane and between planes,
// and the factor is relative to the axis's phase.
TEST(PolarResponseTest, PhasesJoinByTheShortestTurn) {
  const SystemDescription d = Driver(
      {{kH, 30.0f, 0.0f, 170.0f}, {kH, 60.0f, 0.0f, -170.0f}, {kV, 60.0f, 0.0f, 150.0f}});
  const PolarSample s = PolarResponse(d, 1).At(1000.0);
  auto phase = [&s](double theta, double psi) {
    const Complex c = s.Toward(Off(theta, psi));
    return std::atan2(c.im, c.re) / kDegree;
  };
  EXPECT_NEAR(std::abs(phase(45, 0)), 180.0, 1e-3);
  EXPECT_NEAR(phase(50, 0), -176.6667, 1e-3);
  EXPECT_NEAR(phase(15, 0), 85.0, 1e-3);
  // 60 degrees off at azimuth 45: halfway from -170 (H) to 150 (V), the
  // short way round through 180.
  EXPECT_NEAR(std::abs(phase(60, 45)), 170.0, 1e-3);
  EXPECT_GT(phase(60, 45), 0.0);
}

}  // namespace
}  // namespace zephon
