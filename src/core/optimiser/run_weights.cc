/*
 * Turns linear weights into square-root factors, so that squaring a scaled residual brings the
 * linear weight back.
 */
#include "core/optimiser/run_weights.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephon {

std::vector<float> NormalisedFrequencyWeights(std::span<const float> weighting,
                                              int pointCount) {
  // Strictly greater, since slot 0 is unused and weighting[pointCount] is read.
  assert(static_cast<int>(weighting.size()) > pointCount);
  std::vector<float> w(pointCount + 1, 0.0f);
  double sum = 0.0;
  for (int k = 1; k <= pointCount; ++k) sum += weighting[k];
  for (int k = 1; k <= pointCount; ++k) {
    // Weights 1 and 3 give factors 0.5 and about 0.866; a negative share becomes 0, as its root
    // would be NaN.
    const double share = sum > 0.0 ? weighting[k] / sum : 0.0;
    w[k] = static_cast<float>(std::sqrt(std::max(share, 0.0)));
  }
  return w;
}

RunWeights WeightsForRun(const SystemDescription& description,
                         std::span<const float> weighting, int pointCount) {
  RunWeights weights;
  weights.frequency = NormalisedFrequencyWeights(weighting, pointCount);
  const int points = ObservationPointCount(description);
  for (int p = 1; p <= points; ++p) {
    const ObservationPoint& point = description.Point(p);
    // Not normalised: weight 4 gives 2. Inactive points keep the array's initial 0.
    if (point.active) weights.point[p] = std::sqrt(point.weight);
  }
  return weights;
}

}  // namespace zephon
