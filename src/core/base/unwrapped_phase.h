// Phases joined across their wraps: a measurement or a computed response
// gives its phase within some 360-degree range, and a curve that turns
// further jumps by 360 degrees. Phases in degrees.
#ifndef ZEPHON_BASE_UNWRAPPED_PHASE_H_
#define ZEPHON_BASE_UNWRAPPED_PHASE_H_

#include <span>
#include <vector>

namespace zephon {

// The phases without their jumps of 360 degrees: each step from one phase to
// the next is taken as the shortest turn, whatever range the phases are
// wrapped to, so each differs from the one before by at most 180 degrees;
// the first stays as given.
std::vector<double> UnwrappedPhases(std::span<const float> phases);

}  // namespace zephon

#endif  // ZEPHON_BASE_UNWRAPPED_PHASE_H_
