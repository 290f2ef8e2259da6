// Conversions between Cartesian positions and a distance with angles.
// Coordinates: z forward along the system's reference axis, y up, x sideways.
// A direction (alpha elevation, beta azimuth) has the unit vector
// (cos alpha sin beta, sin alpha, cos alpha cos beta). Angles in radians,
// lengths in metres.
#ifndef ZEPHON_DESCRIPTION_COORDINATES_H_
#define ZEPHON_DESCRIPTION_COORDINATES_H_

#include "core/base/units.h"
#include "core/description/system_description.h"

namespace zephon {


struct Angles {
  double r = 0.0;      // distance from the origin
  double theta = 0.0;  // polar angle from +z
  double roll = 0.0;
  double alpha = 0.0;  // elevation
  double beta = 0.0;   // azimuth
};

// The angle functions the conversions are built from; at the ends of their
// ranges they give the exact limits (ArcSin(1) = pi/2, ArcCos(-1) = pi,
// ArcTan2(0, 0) = pi/2).
double ArcSin(double u);
double ArcCos(double u);
double ArcTan2(double a, double b);

Angles CartesianToAngles(double x, double y, double z);

// Makes observation point 1 from the description's target position (active,
// weight 1.0) and sets the observation point count to 1.
void SetTargetPoint(SystemDescription& description);

// The polar angle from +z of the axis with elevation alpha and azimuth beta.
float AxisAngles(float alpha, float beta);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_COORDINATES_H_
