/*
 * Turns a driver's curves, measured at several angles, into a complex factor toward one direction.
 * The PolarResponse constructor gathers the axis curve and those of both planes in one list and
 * builds a sorted angle table per plane that points into it. At evaluates these curves at one
 * frequency, so Toward on the resulting PolarSample only interpolates. The work is therefore
 * split: construct once per driver, sample once per frequency, then ask for as many directions as
 * needed. Directions must already be in the driver's frame, which DriverFrameDirection supplies.
 */
#include "core/models/polar_response.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace zephon {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2.0 * kPi;
constexpr double kDegree = kPi / 180.0;

// The turn from a to b as the shortest one, in (-pi, pi].
double ShortestTurn(double a, double b) {
  double step = std::remainder(b - a, kTurn);
  // The remainder may be exactly -pi, which the half-open range excludes. From 3 to -3 rad the
  // step is 0.283 forward through pi, not 6 back.
  if (step <= -kPi) step += kTurn;
  return step;
}

// The driver's first FRD line: the entries run newest first.
const MeasuredEntry* FirstFrd(const SystemDescription& d, int driver) {
  const MeasuredEntry* first = nullptr;
  for (const MeasuredEntry& e : d.measuredEntries) {
    // There is no early exit: with the newest entry first, the last match is the line that was
    // read first.
    if (e.kind == MeasuredKind::Frd && e.driver == driver) first = &e;
  }
  return first;
}

}  // namespace

Direction DriverFrameDirection(const SpkBranch& b, double dx, double dy, double dz) {
  const double ca = std::cos(double{b.alpha}), sa = std::sin(double{b.alpha});
  const double cb = std::cos(double{b.beta}), sb = std::sin(double{b.beta});
  // With both angles 0 the axes are (0, 0, 1), (1, 0, 0) and (0, 1, 0), and the vector comes back
  // unchanged.
  const Direction axis = {ca * sb, sa, ca * cb};
  const Direction side = {cb, 0.0, -sb};
  // up = axis x side
  const Direction up = {axis[1] * side[2] - axis[2] * side[1],
                        axis[2] * side[0] - axis[0] * side[2],
                        axis[0] * side[1] - axis[1] * side[0]};
  return {dx * side[0] + dy * side[1] + dz * side[2],
          dx * up[0] + dy * up[1] + dz * up[2],
          dx * axis[0] + dy * axis[1] + dz * axis[2]};
}

bool HasPolarResponses(const SystemDescription& d, int driver) {
  if (FirstFrd(d, driver) == nullptr) return false;
  for (const PolarEntry& e : d.polarEntries) {
    if (e.driver == driver) return true;
  }
  return false;
}

PolarResponse::PolarResponse(const SystemDescription& d, int driver) {
  const MeasuredEntry* axis = FirstFrd(d, driver);
  assert(axis != nullptr);
  size_t count = 1;
  for (const PolarEntry& e : d.polarEntries) count += e.driver == driver;
  // The angles keep indices into responses_, which must not move.
  responses_.reserve(count);
  // The curves that derive their phase share one set of plans.
  MinimumPhaseTransforms transforms;
  // The axis curve must go in first: index 0 stands for it in At and in the 0 degree entry of each
  // plane.
  responses_.emplace_back(d.measuredCurves[axis->curve], MeasuredKind::Frd,
                          axis->derivePhase, transforms);

  for (PolarPlane plane : {PolarPlane::Horizontal, PolarPlane::Vertical}) {
    std::vector<Angle>& angles =
        plane == PolarPlane::Horizontal ? horizontal_ : vertical_;
    bool above = false, below = false;
    for (const PolarEntry& e : d.polarEntries) {
      if (e.driver != driver || e.plane != plane) continue;
      responses_.emplace_back(d.measuredCurves[e.curve], MeasuredKind::Frd, e.derivePhase,
                              transforms);
      angles.push_back({e.angleDegrees, responses_.size() - 1});
      above = above || e.angleDegrees > 0.0f;
      below = below || e.angleDegrees < 0.0f;
    }
    if (angles.empty()) continue;
    // Mirrors are added when only one side was measured: 30, 60, 180 gain -30 and -60, but 180 is
    // its own mirror. The loop bound is fixed beforehand because the vector grows meanwhile.
    if (above != below) {
      const size_t measured = angles.size();
      for (size_t i = 0; i < measured; ++i) {
        if (angles[i].degrees != 180.0)
          angles.push_back({-angles[i].degrees, angles[i].response});
      }
    }
    angles.push_back({0.0, 0});
    std::sort(angles.begin(), angles.end(),
              [](const Angle& a, const Angle& b) { return a.degrees < b.degrees; });
  }
  // Copying the table is enough, as it holds only indices into the shared responses.
  if (horizontal_.empty()) horizontal_ = vertical_;
  if (vertical_.empty()) vertical_ = horizontal_;
}

PolarSample PolarResponse::At(double f) const {
  PolarSample sample;
  sample.axisLevelDb_ = responses_[0].LevelAt(f);
  sample.axisPhase_ = responses_[0].PhaseAt(f);
  for (PolarPlane plane : {PolarPlane::Horizontal, PolarPlane::Vertical}) {
    const std::vector<Angle>& angles =
        plane == PolarPlane::Horizontal ? horizontal_ : vertical_;
    std::vector<PolarSample::Point>& points =
        plane == PolarPlane::Horizontal ? sample.horizontal_ : sample.vertical_;
    points.reserve(angles.size());
    for (const Angle& a : angles) {
      const MeasuredResponse& r = responses_[a.response];
      points.push_back({a.degrees, r.LevelAt(f), r.PhaseAt(f)});
    }
  }
  return sample;
}

PolarSample::Point PolarSample::InPlane(const std::vector<Point>& plane, double angle) {
  if (angle <= -180.0) angle = 180.0;
  const auto next =
      std::upper_bound(plane.begin(), plane.end(), angle,
                       [](double a, const Point& p) { return a < p.angle; });
  Point low, high;
  // With points from -60 to 60, an angle of 170 lies between 60 and 300, so t = 110 / 240; -170
  // becomes 190 and t = 130 / 240.
  if (next == plane.begin() || next == plane.end()) {
    // Round the back: from the largest angle to the smallest one, 360 on.
    low = plane.back();
    high = plane.front();
    high.angle += 360.0;
    if (angle < low.angle) angle += 360.0;
  } else {
    low = *(next - 1);
    high = *next;
  }
  const double span = high.angle - low.angle;
  // The span is 0 when both -180 and 180 were measured and the angle is 180.
  const double t = span > 0.0 ? (angle - low.angle) / span : 0.0;
  return {angle, low.levelDb + t * (high.levelDb - low.levelDb),
          low.phase + t * ShortestTurn(low.phase, high.phase)};
}

Complex PolarSample::Toward(const Direction& u) const {
  const double r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  assert(r > 0.0);
  // Rounding can push the quotient just past 1, where acos would give NaN.
  const double theta = std::acos(std::clamp(u[2] / r, -1.0, 1.0)) / kDegree;
  const double rho = std::hypot(u[0], u[1]);
  // On the axis, in front or behind, the azimuth is the horizontal plane's.
  const double c = rho > 1e-12 * r ? u[0] / rho : 1.0;
  const double s = rho > 1e-12 * r ? u[1] / rho : 0.0;
  const Point h = InPlane(horizontal_, c >= 0.0 ? theta : -theta);
  const Point v = InPlane(vertical_, s >= 0.0 ? theta : -theta);
  const double level = c * c * h.levelDb + s * s * v.levelDb;
  // As c^2 + s^2 = 1, this is the same weighted mean as for the level, but taken along the
  // shortest turn.
  const double phase = h.phase + s * s * ShortestTurn(h.phase, v.phase);
  const double magnitude = std::pow(10.0, (level - axisLevelDb_) / 20.0);
  const double turn = phase - axisPhase_;
  return {static_cast<float>(magnitude * std::cos(turn)),
          static_cast<float>(magnitude * std::sin(turn))};
}

}  // namespace zephon
