// A driver's sound pressure in any direction from its axis, from the polar
// responses measured in its horizontal and vertical planes (the HOR and VER
// lines), as a factor relative to its on-axis response (the driver's first
// FRD line). A driver without polar lines keeps the piston of its EPD line.
//
// Directions are unit vectors (x, y, z) in the driver's own frame: z along
// its axis, x toward the positive HOR angles, y toward the positive VER
// angles (upward). DriverFrameDirection turns a vector of the system's
// coordinates into it, with the axis tilted by the SPK line's elevation
// alpha and azimuth beta: z' = (cos a sin b, sin a, cos a cos b),
// x' = (cos b, 0, -sin b), y' = z' x x'.
//
// The interpolation rule:
// - Within a plane, the measured angles with the axis (the FRD) at 0 are
//   joined linearly in angle: the level in dB, and the phase with each step
//   between neighbouring angles taken as the shortest turn. A plane
//   measured on one side only (all its angles above 0, or all below) is
//   taken as symmetric, each angle standing for its mirror too. Past the
//   outermost angles the plane wraps round the back: from the largest angle
//   through 180 to the smallest.
// - A plane without lines is taken as the other plane: a driver with HOR
//   lines only is rotationally symmetric about its axis.
// - Between the planes, elliptical weighting: a direction theta off the axis
//   at azimuth psi around it (psi = atan2(y, x)) takes the horizontal
//   plane's response at +theta or -theta (the sign of cos psi) with weight
//   cos^2 psi and the vertical plane's at +theta or -theta (the sign of
//   sin psi) with weight sin^2 psi, level in dB and phase (shortest turn)
//   alike. On the planes it is the plane's own response.
//
// Frequencies in Hz, angles in degrees unless named otherwise.
#ifndef ZEPHON_MODELS_POLAR_RESPONSE_H_
#define ZEPHON_MODELS_POLAR_RESPONSE_H_

#include <array>
#include <vector>

#include "core/base/complex.h"
#include "core/description/system_description.h"
#include "core/models/measured_response.h"

namespace zephon {

using Direction = std::array<double, 3>;

// (dx, dy, dz), in the system's coordinates, in the frame of branch's driver
// axis; not normalised.
Direction DriverFrameDirection(const SpkBranch& branch, double dx, double dy, double dz);

// True when the driver has polar lines and an FRD line.
bool HasPolarResponses(const SystemDescription& description, int driver);

// One frequency's level (dB) and phase (radians) at each measured angle of
// each plane, ready to be interpolated toward any number of directions.
class PolarSample {
 public:
  // The factor toward direction (any length but 0) relative to the axis.
  Complex Toward(const Direction& direction) const;

 private:
  friend class PolarResponse;
  struct Point {
    double angle = 0.0;
    double levelDb = 0.0;
    double phase = 0.0;
  };
  // Level and phase at angle (degrees, -180..180) in a plane's points, which
  // run in rising angle.
  static Point InPlane(const std::vector<Point>& plane, double angle);

  std::vector<Point> horizontal_;
  std::vector<Point> vertical_;
  double axisLevelDb_ = 0.0;
  double axisPhase_ = 0.0;
};

class PolarResponse {
 public:
  // HasPolarResponses(description, driver) must hold.
  PolarResponse(const SystemDescription& description, int driver);

  PolarSample At(double f) const;

 private:
  // A plane's angles in rising order, the axis and the mirrors among them,
  // each with the index of its response in responses_.
  struct Angle {
    double degrees;
    size_t response;
  };
  std::vector<Angle> horizontal_;
  std::vector<Angle> vertical_;
  std::vector<MeasuredResponse> responses_;  // [0] the axis: the first FRD line
};

}  // namespace zephon

#endif  // ZEPHON_MODELS_POLAR_RESPONSE_H_
