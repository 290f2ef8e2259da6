/*
 * Fits a straight line to the unwrapped phase to find a delay, takes a given delay out of a phase,
 * and differentiates the phase into group delays. Both calculations unwrap first, since a jump at
 * the wrap would pass for a slope.
 */
#include "core/engine/phase_delay.h"

#include <algorithm>
#include <cmath>

namespace zephon {
namespace {

// Degrees per hertz of one second's delay.
constexpr double kDegreesPerHertzSecond = 360.0;

}  // namespace

double FlatteningDelay(std::span<const float> frequencies, std::span<const float> phases) {
  const size_t n = frequencies.size();
  if (n < 2 || phases.size() != n) return 0.0;
  const std::vector<double> unwrapped = UnwrappedPhases(phases);
  // With 10 points the fit starts at index 5; with 2 it starts at 0, keeping both. The size test
  // above keeps n - 2 from wrapping round.
  const size_t first = std::min(n / 2, n - 2);
  double meanF = 0.0, meanP = 0.0;
  for (size_t i = first; i < n; ++i) {
    meanF += frequencies[i];
    meanP += unwrapped[i];
  }
  const double count = static_cast<double>(n - first);
  meanF /= count;
  meanP /= count;
  double covariance = 0.0, variance = 0.0;
  for (size_t i = first; i < n; ++i) {
    covariance += (frequencies[i] - meanF) * (unwrapped[i] - meanP);
    variance += (frequencies[i] - meanF) * (frequencies[i] - meanF);
  }
  if (variance == 0.0) return 0.0;
  // A slope of -3.6 degrees per hertz gives a delay of 0.01 s.
  return -covariance / variance / kDegreesPerHertzSecond;
}

float PhaseWithoutDelay(float phase, float frequency, double delay) {
  return static_cast<float>(
      std::remainder(phase + kDegreesPerHertzSecond * frequency * delay, 360.0));
}

std::vector<double> GroupDelays(std::span<const float> frequencies,
                                std::span<const float> phases) {
  const size_t n = frequencies.size();
  const std::vector<double> unwrapped = UnwrappedPhases(phases);
  std::vector<double> delays(n, 0.0);
  for (size_t i = 0; i < n && n >= 2; ++i) {
    // At either end the missing neighbour is replaced by the point itself, which makes the
    // difference one-sided.
    const size_t below = i == 0 ? 0 : i - 1;
    const size_t above = i + 1 == n ? i : i + 1;
    delays[i] = -(unwrapped[above] - unwrapped[below]) /
                (kDegreesPerHertzSecond * (frequencies[above] - frequencies[below]));
  }
  return delays;
}

}  // namespace zephon
