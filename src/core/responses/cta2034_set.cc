/*
 * Turns the powers of 70 directions at each frequency into levels by fixed weights. The direction
 * table and the weight table are each built once, on first use, and then only read. SpinIndex is
 * the inverse of the direction table and places the hand-listed weights, so the two must keep the
 * same order. ComputeSpinCurves takes one set of powers per frequency, forms the weighted sums
 * through SpinCurvePower and converts to decibels last, since the weights apply to power and not
 * to levels.
 */
#include "core/responses/cta2034_set.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zephon {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::array<SpinDirection, kSpinDirectionCount> MakeDirections() {
  std::array<SpinDirection, kSpinDirectionCount> d{};
  for (int i = 0; i < 36; ++i) d[i] = {Orbit::kHorizontal, -170 + 10 * i};
  int i = 36;
  for (int a = -170; a <= 170; a += 10) {
    // Leaving out 0 moves the later angles down one slot: -10 lands at 52 and 10 at 53, as
    // SpinIndex computes.
    if (a != 0) d[i++] = {Orbit::kVertical, a};
  }
  return d;
}

// The solid angle of the quarter of the spherical rectangle between the
// great circles at +-alpha about the vertical axis and at +-alpha about the
// horizontal one: asin(sin^2 alpha), the area of Appendix C's cell corner.
double QuarterCell(double alphaDegrees) {
  const double s = std::sin(alphaDegrees * kDegree);
  return std::asin(s * s);
}

// The area weight of a direction at polar angle theta from the axis (a
// multiple of 10 in 0..180) before normalisation. Each ring of directions
// takes the area between the rectangles at theta -+ 5 degrees; the ring at
// 90 degrees takes both hemispheres' strips.
double AreaWeight(int thetaDegrees) {
  // The rear mirrors the front, so 170 weighs the same as 10: QuarterCell(15) - QuarterCell(5).
  const int t = thetaDegrees > 90 ? 180 - thetaDegrees : thetaDegrees;
  if (t == 0) return QuarterCell(5.0);
  if (t == 90) return 2.0 * (QuarterCell(90.0) - QuarterCell(85.0));
  return QuarterCell(t + 5.0) - QuarterCell(t - 5.0);
}

void Normalise(SpinPowers& w) {
  double sum = 0.0;
  for (double v : w) sum += v;
  for (double& v : w) v /= sum;
}

void Add(SpinPowers& w, Orbit orbit, std::initializer_list<int> angles) {
  for (int a : angles) w[SpinIndex(orbit, a)] += 1.0;
}

struct AllWeights {
  SpinPowers onAxis{};
  SpinPowers listeningWindow{};
  SpinPowers earlyReflections{};
  SpinPowers soundPower{};
  SpinPowers predictedInRoom{};
};

AllWeights MakeWeights() {
  AllWeights w;
  w.onAxis[SpinIndex(Orbit::kHorizontal, 0)] = 1.0;

  // Seven horizontal and two vertical directions, 1/9 each once normalised. Add counts a direction
  // again if it is listed twice, so the lists for one curve must not overlap; vertical 0 would
  // also land on the horizontal slot.
  Add(w.listeningWindow, Orbit::kHorizontal, {0, -10, 10, -20, 20, -30, 30});
  Add(w.listeningWindow, Orbit::kVertical, {-10, 10});
  Normalise(w.listeningWindow);

  Add(w.earlyReflections, Orbit::kVertical, {-20, -30, -40});  // floor
  Add(w.earlyReflections, Orbit::kVertical, {40, 50, 60});     // ceiling
  Add(w.earlyReflections, Orbit::kHorizontal, {0, -10, 10, -20, 20, -30, 30});
  Add(w.earlyReflections, Orbit::kHorizontal,
      {-40, 40, -50, 50, -60, 60, -70, 70, -80, 80});
  Add(w.earlyReflections, Orbit::kHorizontal, {-90, 90, 180});  // rear wall
  Normalise(w.earlyReflections);

  const auto& directions = SpinDirections();
  for (int i = 0; i < kSpinDirectionCount; ++i) {
    w.soundPower[i] = AreaWeight(std::abs(directions[i].angleDegrees));
  }
  // Normalising cancels a factor common to all cells, so AreaWeight can leave its areas unscaled.
  Normalise(w.soundPower);

  // No Normalise here: the shares add up to 1 and the three inputs are already normalised, which
  // is why this loop comes last. Horizontal 30 gets 0.12/9 + 0.44/26, about 0.030, plus 0.44 of
  // its sound power weight.
  for (int i = 0; i < kSpinDirectionCount; ++i) {
    w.predictedInRoom[i] = 0.12 * w.listeningWindow[i] + 0.44 * w.earlyReflections[i] +
                           0.44 * w.soundPower[i];
  }
  return w;
}

const AllWeights& Weights() {
  static const AllWeights weights = MakeWeights();
  return weights;
}

double Decibels(double power, double referencePower) {
  return 10.0 * std::log10(power / referencePower);
}

}  // namespace

const std::array<SpinDirection, kSpinDirectionCount>& SpinDirections() {
  static const std::array<SpinDirection, kSpinDirectionCount> directions =
      MakeDirections();
  return directions;
}

int SpinIndex(Orbit orbit, int angleDegrees) {
  assert(angleDegrees % 10 == 0 && angleDegrees >= -180 && angleDegrees <= 180);
  if (angleDegrees == -180) angleDegrees = 180;
  if (orbit == Orbit::kHorizontal || angleDegrees == 0 || angleDegrees == 180) {
    return (angleDegrees + 170) / 10;
  }
  const int j = (angleDegrees + 170) / 10;
  // j is never 17 here, because vertical 0 has already returned above with the horizontal slot.
  return j < 17 ? 36 + j : 35 + j;
}

std::array<double, 3> SpinDirectionVector(int i) {
  const SpinDirection& d = SpinDirections()[i];
  const double a = d.angleDegrees * kDegree;
  if (d.orbit == Orbit::kHorizontal) return {std::sin(a), 0.0, std::cos(a)};
  return {0.0, std::sin(a), std::cos(a)};
}

const SpinPowers& SpinCurveWeights(SpinCurve curve) {
  const AllWeights& w = Weights();
  switch (curve) {
    case SpinCurve::kOnAxis:
      return w.onAxis;
    case SpinCurve::kListeningWindow:
      return w.listeningWindow;
    case SpinCurve::kEarlyReflections:
      return w.earlyReflections;
    case SpinCurve::kSoundPower:
      return w.soundPower;
    case SpinCurve::kPredictedInRoom:
      return w.predictedInRoom;
  }
  assert(false);
  return w.onAxis;
}

double SpinCurvePower(SpinCurve curve, const SpinPowers& powers) {
  const SpinPowers& w = SpinCurveWeights(curve);
  double sum = 0.0;
  for (int i = 0; i < kSpinDirectionCount; ++i) sum += w[i] * powers[i];
  return sum;
}

SpinCurves ComputeSpinCurves(std::span<const SpinPowers> powers, double referencePower) {
  SpinCurves c;
  for (const SpinPowers& p : powers) {
    const double lw =
        Decibels(SpinCurvePower(SpinCurve::kListeningWindow, p), referencePower);
    const double er =
        Decibels(SpinCurvePower(SpinCurve::kEarlyReflections, p), referencePower);
    const double sp = Decibels(SpinCurvePower(SpinCurve::kSoundPower, p), referencePower);
    c.onAxis.push_back(Decibels(SpinCurvePower(SpinCurve::kOnAxis, p), referencePower));
    c.listeningWindow.push_back(lw);
    c.earlyReflections.push_back(er);
    c.soundPower.push_back(sp);
    // The difference of two levels is a power ratio, so referencePower cancels: powers 2 and 1
    // give 3.01 dB whatever the positive reference. If both powers are 0 the result is NaN, not 0.
    c.earlyReflectionsDi.push_back(lw - er);
    c.soundPowerDi.push_back(lw - sp);
    c.predictedInRoom.push_back(
        Decibels(SpinCurvePower(SpinCurve::kPredictedInRoom, p), referencePower));
  }
  return c;
}

}  // namespace zephon
