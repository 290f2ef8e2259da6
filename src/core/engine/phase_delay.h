// A response's phase read as a designer reads it: with a pure delay taken
// out (the flight time of a measurement, most often), and its group delay.
// Frequencies in Hz, phases in degrees, delays in seconds. Phases are taken
// to turn by less than 180 degrees from one point to the next, which is what
// joins them across the +-180 degree wrap.
#ifndef ZEPHON_ENGINE_PHASE_DELAY_H_
#define ZEPHON_ENGINE_PHASE_DELAY_H_

#include <span>
#include <vector>

#include "core/base/unwrapped_phase.h"

namespace zephon {

// The delay whose removal leaves the phase flattest over the upper half of
// the points (the points from the middle one up, at least the last two):
// the least-squares slope of the unwrapped phase over frequency, as a
// delay. 0 for fewer than two points.
double FlatteningDelay(std::span<const float> frequencies, std::span<const float> phases);

// phase with delay seconds taken out at frequency, again within -180 to 180.
float PhaseWithoutDelay(float phase, float frequency, double delay);

// The group delay at every point, the derivative of the unwrapped phase over
// angular frequency, negated: central differences inside, one-sided ones at
// the two ends. frequencies must rise and hold at least two points.
std::vector<double> GroupDelays(std::span<const float> frequencies,
                                std::span<const float> phases);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_PHASE_DELAY_H_
