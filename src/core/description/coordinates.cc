/*
 * Converts positions to distance and angles by way of arc functions that are defined over their
 * whole input, including the ends where the plain formulas divide by zero. CartesianToAngles
 * treats the origin and the three axes apart from the general case; SetTargetPoint and AxisAngles
 * are built on it.
 */
#include "core/description/coordinates.h"

#include <cmath>

namespace zephon {
namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

double ArcSin(double u) {
  if (u >= 1.0) return kPi / 2;
  if (u <= -1.0) return -kPi / 2;
  // The returns above keep the root away from zero, and from a negative argument when rounding
  // pushes u just past 1.
  return std::atan(u / std::sqrt(1.0 - u * u));
}

double ArcCos(double u) {
  if (u >= 1.0) return 0.0;
  if (u <= -1.0) return kPi;
  return kPi / 2 - std::atan(u / std::sqrt(1.0 - u * u));
}

double ArcTan2(double a, double b) {
  if (b == 0.0) return a < 0.0 ? -kPi / 2 : kPi / 2;
  if (b > 0.0) return std::atan(a / b);
  // atan covers the right half plane, so half a turn is added or taken off: (1, -1) gives -pi/4 +
  // pi = 3 pi/4.
  return a >= 0.0 ? std::atan(a / b) + kPi : std::atan(a / b) - kPi;
}

Angles CartesianToAngles(double x, double y, double z) {
  Angles a;
  a.r = std::sqrt(x * x + y * y + z * z);
  if (a.r == 0.0) return a;
  // A point straight behind, with z < 0, gets elevation pi and azimuth 0 here; the general case
  // would give elevation 0 and azimuth pi.
  if (x == 0.0 && y == 0.0) {
    a.theta = ArcCos(z / a.r);
    a.roll = kPi / 2;
    a.alpha = a.theta;
    a.beta = 0.0;
  } else if (y == 0.0 && z == 0.0) {
    a.theta = kPi / 2;
    a.roll = ArcSin(x / a.r);
    a.alpha = 0.0;
    a.beta = a.roll;
  } else if (z == 0.0 && x == 0.0) {
    a.theta = ArcSin(y / a.r);
    a.roll = 0.0;
    a.alpha = a.theta;
    a.beta = 0.0;
  } else {
    a.theta = ArcCos(z / a.r);
    a.roll = ArcTan2(x, y);
    a.alpha = ArcTan2(y, std::sqrt(x * x + z * z));
    a.beta = ArcTan2(x, z);
  }
  return a;
}

void SetTargetPoint(SystemDescription& description) {
  description.observationPoints.resize(1);
  description.counts.observationPoints = 1;
  ObservationPoint& point = description.Point(1);
  point = ObservationPoint{};
  point.active = true;
  point.weight = 1.0f;
  point.x = description.targetX;
  point.y = description.targetY;
  point.z = description.targetZ;
  const Angles angles = CartesianToAngles(point.x, point.y, point.z);
  point.distance = static_cast<float>(angles.r);
  point.alpha = static_cast<float>(angles.alpha);
  point.beta = static_cast<float>(angles.beta);
}

float AxisAngles(float alpha, float beta) {
  const double ca = std::cos(alpha);
  const Angles angles =
      CartesianToAngles(ca * std::sin(beta), std::sin(alpha), ca * std::cos(beta));
  return static_cast<float>(angles.theta);
}

}  // namespace zephon
