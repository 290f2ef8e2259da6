// A measured curve (FRD or ZMA) as a factor of its driver's chain at any
// frequency. Frequencies in Hz, levels in dB (FRD), magnitudes in ohms (ZMA),
// phases in radians.
//
// Between the file's points the level (or magnitude) and the unwrapped phase
// are linear in log frequency. Outside the band an FRD level goes on with the
// slope of the outermost third of an octave of the data, but never rises
// away from the band; a ZMA holds its end values; a phase from the file holds
// its end values. A derived phase is the minimum phase of the level so
// extended (for a ZMA, of its magnitude going on with the slopes of its
// ends, at most one order), computed once when the response is made.
#ifndef ZEPHON_MODELS_MEASURED_RESPONSE_H_
#define ZEPHON_MODELS_MEASURED_RESPONSE_H_

#include <optional>
#include <vector>

#include "core/description/system_description.h"
#include "core/models/minimum_phase.h"
#include "core/models/model_factor.h"

namespace zephon {

class MeasuredResponse {
 public:
  // curve has at least 2 points in rising frequency (the reader sees to it).
  // A derived phase is computed with the transforms of transforms.
  MeasuredResponse(const MeasuredCurve& curve, MeasuredKind kind, bool derivePhase,
                   MinimumPhaseTransforms& transforms);

  // FRD: 10^(dB/20) at the phase; ZMA: the impedance in ohms.
  Factor At(double f) const;
  // The level in dB (FRD) or the magnitude in ohms (ZMA) at f.
  double LevelAt(double f) const;
  double PhaseAt(double f) const;

 private:
  // Linear in log frequency between the points of values; the end values
  // beyond them.
  double Interpolate(const std::vector<double>& values, double logF) const;

  // A derived phase is the minimum phase of the level without the slopes
  // that the extension ends in, which leaves a level that is flat far from
  // the band and so sampled without a jump at 0 Hz and at the Nyquist
  // frequency; the slopes' own phase, known in closed form, is added back.
  double SlopesLnMagnitude(double f) const;
  // ln |H| at f, its ends going on with the slopes of the derived phase.
  double LnMagnitudeForPhase(double f) const;
  double SlopesPhase(double f) const;

  MeasuredKind kind_;
  std::vector<double> logF_;
  std::vector<double> level_;
  std::vector<double> phase_;  // unwrapped; empty when derived
  // FRD: dB per unit of ln f beyond each end, already limited to never rise.
  double lowSlope_ = 0.0;
  double highSlope_ = 0.0;
  // The slopes in nepers per unit of ln f, for a derived phase.
  double lowOrder_ = 0.0;
  double highOrder_ = 0.0;
  double lowCornerHz_ = 1.0;
  double highCornerHz_ = 1.0;
  std::optional<MinimumPhase> derived_;
};

// The minimum phase is sampled up to this frequency or twice the curve's
// top, whichever is higher.
inline constexpr double kMinimumPhaseNyquistHz = 48000.0;

}  // namespace zephon

#endif  // ZEPHON_MODELS_MEASURED_RESPONSE_H_
