/*
 * Turns a table of measured points into a complex response at any positive frequency. The
 * constructor stores log frequencies and levels, and either unwraps the given phase or sets up one
 * derived from the level; At then joins LevelAt and PhaseAt. Frd levels are in dB and continue
 * with a slope beyond the data, while other kinds hold plain magnitudes that stay at their end
 * values.
 */
#include "models/measured_response.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephon {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kThirdOctave = 0.23104906018664842;  // ln 2 / 3
// ln of a magnitude from its level in dB: ln(10) / 20.
constexpr double kNepersPerDb = 0.11512925464970229;

}  // namespace

MeasuredResponse::MeasuredResponse(const MeasuredCurve& curve, MeasuredKind kind,
                                   bool derivePhase)
    : kind_(kind) {
  const size_t n = curve.frequency.size();
  // Frequencies must be above 0 and ascending, as logarithms and binary searches are taken of
  // them.
  assert(n >= 2 && curve.value.size() == n);
  logF_.resize(n);
  level_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    logF_[i] = std::log(static_cast<double>(curve.frequency[i]));
    level_[i] = curve.value[i];
  }
  if (!derivePhase && curve.phase.size() == n) {
    // Each step is taken as the shortest turn, whatever range the file wraps
    // its phase to.
    phase_.resize(n);
    phase_[0] = curve.phase[0];
    for (size_t i = 1; i < n; ++i) {
      double step = static_cast<double>(curve.phase[i]) - curve.phase[i - 1];
      // From 170 to -170 degrees the raw step is -340; adding 360 makes it 20, so the phase runs
      // on to 190.
      step -= 360.0 * std::nearbyint(step / 360.0);
      phase_[i] = phase_[i - 1] + step;
    }
    for (double& p : phase_) p *= kPi / 180.0;
  }
  if (kind_ == MeasuredKind::Frd) {
    // A curve shorter than a third of an octave uses its whole width, so the slopes never rest on
    // values outside the data.
    const double span = std::min(kThirdOctave, logF_.back() - logF_.front());
    lowSlope_ = (Interpolate(level_, logF_.front() + span) - level_.front()) / span;
    highSlope_ = (level_.back() - Interpolate(level_, logF_.back() - span)) / span;
    // Beyond either end the level may fall or stay level but not rise.
    lowSlope_ = std::max(lowSlope_, 0.0);
    highSlope_ = std::min(highSlope_, 0.0);
  }
  if (phase_.empty()) {
    const double top = 2.0 * static_cast<double>(curve.frequency.back());
    const bool frd = kind_ == MeasuredKind::Frd;
    // The function passed in reads logF_, level_, kind_ and the slopes, so these have to be set
    // before this point.
    derived_.emplace(
        [this, frd](double f) {
          const double level = LevelAt(f);
          return frd ? level * kNepersPerDb : std::log(level);
        },
        std::max(kMinimumPhaseNyquistHz, top));
  }
}

double MeasuredResponse::Interpolate(const std::vector<double>& values,
                                     double logF) const {
  if (logF <= logF_.front()) return values.front();
  if (logF >= logF_.back()) return values.back();
  // Here logF lies strictly inside the range, so k is at least 1 and the divisor is above zero.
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
  }
  return Interpolate(level_, x);
}

double MeasuredResponse::PhaseAt(double f) const {
  if (derived_) return derived_->At(f);
  return Interpolate(phase_, std::log(f));
}

Factor MeasuredResponse::At(double f) const {
  // Refuses zero, negative values and NaN before a logarithm is taken. A level of 6 dB then gives
  // a magnitude of about 1.995.
  if (!(f > 0.0)) return std::nullopt;
  const double level = LevelAt(f);
  const double magnitude = kind_ == MeasuredKind::Frd ? std::exp(level * kNepersPerDb) : level;
  const double phase = PhaseAt(f);
  return Checked({static_cast<float>(magnitude * std::cos(phase)),
                  static_cast<float>(magnitude * std::sin(phase))});
}

}  // namespace zephon
