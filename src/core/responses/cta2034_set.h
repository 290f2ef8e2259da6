// A loudspeaker's sound field reduced to the curves of ANSI/CTA-2034-A,
// "Standard Method of Measurement for In-Home Loudspeakers" (Consumer
// Technology Association, 2015): the 70 directions of its section 5
// (the horizontal and the vertical orbit around the reference axis in
// 10-degree steps), the spatial averages built from them (listening
// window; early reflections from the floor, ceiling, front, side and rear
// wall groups; sound power with the area weights of its Appendix C), the
// two directivity indices and the estimated in-room response
// (12 % listening window, 44 % early reflections, 44 % sound power).
//
// Every average is taken in power: each curve is a weighted sum of the
// directions' |p|^2 with weights that add up to 1, so a field of the same
// level everywhere gives that level on every curve and both indices are 0.
// Because each curve is linear in the |p|^2, its derivative with respect to
// any parameter is the same weighted sum of the directions' derivatives.
//
// Directions: on the horizontal orbit, angle a turns from the axis toward
// +x (azimuth a, elevation 0); on the vertical orbit, angle a turns toward
// +y, upward (elevation a, so the floor bounce lies at negative angles).
// Angles in degrees, -170 <= a <= 180. The vertical orbit's 0 and 180 are
// the horizontal orbit's: the set holds 36 + 34 = 70 distinct directions.
//
// Early reflections are the power average over the 26 distinct directions
// of the five groups, each counted once: floor vertical -20, -30, -40;
// ceiling vertical 40, 50, 60; front wall horizontal 0, +-10, +-20, +-30;
// side walls horizontal +-40 .. +-80; rear wall horizontal +-90 and 180.
// (Published measurement curves are computed this way; the mean of the
// five group averages differs from it by up to about 1 dB.)
#ifndef ZEPHON_RESPONSES_CTA2034_SET_H_
#define ZEPHON_RESPONSES_CTA2034_SET_H_

#include <array>
#include <span>
#include <vector>

namespace zephon {

inline constexpr int kSpinDirectionCount = 70;

enum class Orbit { kHorizontal, kVertical };

struct SpinDirection {
  Orbit orbit = Orbit::kHorizontal;
  int angleDegrees = 0;  // -170 .. 180
};

// Index i of the set: i = 0..35 the horizontal orbit at -170 + 10 i degrees
// (on-axis at 17, 180 at 35); i = 36..69 the vertical orbit at -170 .. 170
// without 0 (36 + j for -170 + 10 j, j < 17, and 35 + j for j > 17).
const std::array<SpinDirection, kSpinDirectionCount>& SpinDirections();

// The index of a direction of the set; the vertical orbit's 0 and 180 give
// the horizontal orbit's. angleDegrees must be a multiple of 10 in -180..180
// (-180 is 180).
int SpinIndex(Orbit orbit, int angleDegrees);

// The unit vector of direction i in the axis's own frame (z along the axis,
// y up, x toward the horizontal orbit's positive angles).
std::array<double, 3> SpinDirectionVector(int i);

// |p|^2 in each direction of the set, at one frequency.
using SpinPowers = std::array<double, kSpinDirectionCount>;

enum class SpinCurve {
  kOnAxis,
  kListeningWindow,
  kEarlyReflections,
  kSoundPower,
  kPredictedInRoom,
};

// The weights of a curve over the 70 directions; they add up to 1.
const SpinPowers& SpinCurveWeights(SpinCurve curve);

// The weighted sum of powers with the weights of curve: the curve's |p|^2.
double SpinCurvePower(SpinCurve curve, const SpinPowers& powers);

// The set's curves over a frequency grid, in dB re referencePower
// (10 log10 of the curve's |p|^2 / referencePower); the indices are
// listening window minus early reflections and minus sound power, in dB.
// A power of 0 gives -infinity; the caller keeps the field nonzero.
struct SpinCurves {
  std::vector<double> onAxis;
  std::vector<double> listeningWindow;
  std::vector<double> earlyReflections;
  std::vector<double> soundPower;
  std::vector<double> earlyReflectionsDi;
  std::vector<double> soundPowerDi;
  std::vector<double> predictedInRoom;
};

SpinCurves ComputeSpinCurves(std::span<const SpinPowers> powers,
                             double referencePower = 1.0);

}  // namespace zephon

#endif  // ZEPHON_RESPONSES_CTA2034_SET_H_
