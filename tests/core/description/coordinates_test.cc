/*
 * Checks the conversion of a point to distance and angles, the inverse trigonometric functions at
 * the ends of their ranges, and the setting up of the target point. The conversion returns its
 * angles by value, while SetTargetPoint fills observation point 1 inside the description it is
 * given. Expected values come from geometry worked out by hand, with the z axis as the
 * straight-ahead direction.
 */
#include "core/description/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephon {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(Coordinates, CartesianToAnglesCases) {
  struct Case {
    double x, y, z;
    double r, theta, alpha, beta;
  };
  // With x = 0 the whole turn goes into alpha, so a point straight behind has alpha = pi and beta
  // = 0. The general case splits it otherwise: for (1, 1, -1) alpha is atan(y / sqrt(x^2 + z^2))
  // and beta is the angle of x against z, 3 pi / 4.
  const std::vector<Case> cases = {
      {0, 0, 2, 2, 0, 0, 0},
      {1, 0, 1, std::sqrt(2.0), kPi / 4, 0, kPi / 4},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, -1, 1, kPi, kPi, 0},
      {-3, 0, 0, 3, kPi / 2, 0, -kPi / 2},
      {0, 2, 0, 2, kPi / 2, kPi / 2, 0},
      // General position: alpha is the elevation, beta the azimuth.
      {1, 1, -1, std::sqrt(3.0), std::acos(-1 / std::sqrt(3.0)),
       std::atan(1 / std::sqrt(2.0)), 3 * kPi / 4},
  };
  for (const Case& c : cases) {
    const Angles a = CartesianToAngles(c.x, c.y, c.z);
    SCOPED_TRACE(testing::Message() << c.x << ' ' << c.y << ' ' << c.z);
    EXPECT_NEAR(a.r, c.r, 1e-12);
    EXPECT_NEAR(a.theta, c.theta, 1e-12);
    EXPECT_NEAR(a.alpha, c.alpha, 1e-12);
    EXPECT_NEAR(a.beta, c.beta, 1e-12);
  }
  EXPECT_NEAR(CartesianToAngles(1, 1, -1).roll, kPi / 4, 1e-12);
}

TEST(Coordinates, AngleFunctionsAtTheEndsOfTheirRanges) {
  EXPECT_EQ(ArcSin(1), kPi / 2);
  EXPECT_EQ(ArcSin(-1), -kPi / 2);
  EXPECT_EQ(ArcCos(1), 0.0);
  EXPECT_EQ(ArcCos(-1), kPi);
  // Differs from std::atan2, which gives 0 for two zeros. The arguments are y, then x.
  EXPECT_EQ(ArcTan2(0, 0), kPi / 2);
  EXPECT_EQ(ArcTan2(-1, 0), -kPi / 2);
  EXPECT_NEAR(ArcTan2(1, -1), 3 * kPi / 4, 1e-15);
  EXPECT_NEAR(ArcTan2(-1, -1), -3 * kPi / 4, 1e-15);
  // Rounding just past the ends stays a number.
  EXPECT_EQ(ArcCos(1.0000000001), 0.0);
}

TEST(Coordinates, TargetPointAndAxis) {
  SystemDescription d;
  d.targetZ = 2.0f;
  SetTargetPoint(d);
  ASSERT_EQ(d.counts.observationPoints, 1);
  EXPECT_TRUE(d.Point(1).active);
  EXPECT_EQ(d.Point(1).weight, 1.0f);
  EXPECT_FLOAT_EQ(d.Point(1).distance, 2.0f);
  EXPECT_EQ(d.Point(1).alpha, 0.0f);
  EXPECT_EQ(d.Point(1).beta, 0.0f);

  EXPECT_EQ(AxisAngles(0, 0), 0.0f);
  EXPECT_NEAR(AxisAngles(0, static_cast<float>(kPi / 2)), kPi / 2, 1e-6);
  // The combined angle is not the sum: 0.3 and 0.4 give about 0.495, not 0.7.
  EXPECT_NEAR(AxisAngles(0.3f, 0.4f), std::acos(std::cos(0.3) * std::cos(0.4)), 1e-6);
}

}  // namespace
}  // namespace zephon
