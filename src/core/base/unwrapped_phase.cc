/*
 * Adds up shortest-turn steps in doubles, so going from 170 to -170 takes -340 + 360 = 20 and
 * continues at 190.
 */
#include "core/base/unwrapped_phase.h"

#include <cmath>

namespace zephon {

std::vector<double> UnwrappedPhases(std::span<const float> phases) {
  std::vector<double> unwrapped;
  unwrapped.reserve(phases.size());
  for (size_t i = 0; i < phases.size(); ++i) {
    if (i == 0) {
      unwrapped.push_back(phases[0]);
      continue;
    }
    double step = static_cast<double>(phases[i]) - phases[i - 1];
    step -= 360.0 * std::nearbyint(step / 360.0);
    unwrapped.push_back(unwrapped.back() + step);
  }
  return unwrapped;
}

}  // namespace zephon
