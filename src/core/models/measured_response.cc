#include "core/models/measured_response.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/base/units.h"
#include "core/base/unwrapped_phase.h"

namespace zephon {
namespace {

constexpr double kHalfPi = 0.25 * kTwoPi;
constexpr double kThirdOctave = 0.23104906018664842;  // ln 2 / 3
// ln of a magnitude from its level in dB.
constexpr double kNepersPerDb = 1.0 / kDecibelsPerNeper;

}  // namespace

MeasuredResponse::MeasuredResponse(const MeasuredCurve& curve, MeasuredKind kind,
                                   bool derivePhase, MinimumPhaseTransforms& transforms)
    : kind_(kind) {
  const size_t n = curve.frequency.size();
  assert(n >= 2 && curve.value.size() == n);
  logF_.resize(n);
  level_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    logF_[i] = std::log(static_cast<double>(curve.frequency[i]));
    // An impedance is interpolated as ln |Z|: a resonance peak then bends
    // less between the points than in ohms.
    level_[i] = kind == MeasuredKind::Zma ? std::log(static_cast<double>(curve.value[i]))
                                          : curve.value[i];
  }
  if (!derivePhase && curve.phase.size() == n) {
    phase_ = UnwrappedPhases(curve.phase);
    for (double& p : phase_) p *= kDegreesToRadians;
  }
  // The slopes of the outermost third of an octave, in the unit of level_
  // per unit of ln f.
  const double span = std::min(kThirdOctave, logF_.back() - logF_.front());
  const double high = (level_.back() - Interpolate(level_, logF_.back() - span)) / span;
  if (kind_ == MeasuredKind::Frd) {
    const double low =
        (Interpolate(level_, logF_.front() + span) - level_.front()) / span;
    lowSlope_ = std::max(low, 0.0);
    highSlope_ = std::min(high, 0.0);
  }
  if (phase_.empty()) {
    if (kind_ == MeasuredKind::Frd) {
      lowOrder_ = lowSlope_ * kNepersPerDb;
      highOrder_ = -highSlope_ * kNepersPerDb;
    } else {
      // An impedance holds its ends on the grid, and below the band its
      // phase is that of a level held too (a driver tends to its voice-coil
      // resistance). Above it, the inductance of the voice coil keeps it
      // rising, and holding would bend the phase of the whole upper band:
      // there it goes on with its slope, of at most one order as the
      // impedance of a passive network has.
      highOrder_ = -std::clamp(high, -1.0, 1.0);
    }
    // Three octaves inside the band the slopes are within 2 per cent of
    // their final value at its ends.
    lowCornerHz_ = 8.0 * curve.frequency.front();
    highCornerHz_ = 0.125 * curve.frequency.back();
    const double top = 2.0 * static_cast<double>(curve.frequency.back());
    derived_.emplace(
        [this](double f) { return LnMagnitudeForPhase(f) - SlopesLnMagnitude(f); },
        std::max(kMinimumPhaseNyquistHz, top), transforms);
  }
}

double MeasuredResponse::LnMagnitudeForPhase(double f) const {
  const double x = std::log(f);
  const double scale = kind_ == MeasuredKind::Frd ? kNepersPerDb : 1.0;
  if (x < logF_.front()) return level_.front() * scale + lowOrder_ * (x - logF_.front());
  if (x > logF_.back()) return level_.back() * scale - highOrder_ * (x - logF_.back());
  return Interpolate(level_, x) * scale;
}

// (s / (1 + s))^lowOrder_ with s = j f / lowCornerHz_, times
// (1 + s)^-highOrder_ with s = j f / highCornerHz_: minimum phase, with the
// slopes of the extension far from the band.
double MeasuredResponse::SlopesLnMagnitude(double f) const {
  const double low = f / lowCornerHz_;
  const double high = f / highCornerHz_;
  return lowOrder_ * (std::log(low) - 0.5 * std::log1p(low * low)) -
         highOrder_ * 0.5 * std::log1p(high * high);
}

double MeasuredResponse::SlopesPhase(double f) const {
  const double low = f / lowCornerHz_;
  const double high = f / highCornerHz_;
  return lowOrder_ * (kHalfPi - std::atan(low)) - highOrder_ * std::atan(high);
}

double MeasuredResponse::Interpolate(const std::vector<double>& values,
                                     double logF) const {
  if (logF <= logF_.front()) return values.front();
  if (logF >= logF_.back()) return values.back();
  const size_t k = static_cast<size_t>(
      std::upper_bound(logF_.begin(), logF_.end(), logF) - logF_.begin());
  const double t = (logF - logF_[k - 1]) / (logF_[k] - logF_[k - 1]);
  return values[k - 1] + t * (values[k] - values[k - 1]);
}

double MeasuredResponse::LevelAt(double f) const {
  const double x = std::log(f);
  if (kind_ == MeasuredKind::Frd) {
    if (x < logF_.front()) return level_.front() + lowSlope_ * (x - logF_.front());
    if (x > logF_.back()) return level_.back() + highSlope_ * (x - logF_.back());
    return Interpolate(level_, x);
  }
  return std::exp(Interpolate(level_, x));
}

double MeasuredResponse::PhaseAt(double f) const {
  if (derived_) return derived_->At(f) + SlopesPhase(f);
  return Interpolate(phase_, std::log(f));
}

Factor MeasuredResponse::At(double f) const {
  if (!(f > 0.0)) return std::nullopt;
  const double level = LevelAt(f);
  const double magnitude =
      kind_ == MeasuredKind::Frd ? std::exp(level * kNepersPerDb) : level;
  const double phase = PhaseAt(f);
  return Checked({static_cast<float>(magnitude * std::cos(phase)),
                  static_cast<float>(magnitude * std::sin(phase))});
}

}  // namespace zephon
