// The weights of a sound-pressure run, derived from the weights as the data
// file gives them and kept apart from them: the stored weighting function
// and the listening points' weights are never changed for a run.
#ifndef ZEPHON_OPTIMISER_RUN_WEIGHTS_H_
#define ZEPHON_OPTIMISER_RUN_WEIGHTS_H_

#include <array>
#include <span>
#include <vector>

#include "core/description/system_description.h"

namespace zephon {

struct RunWeights {
  // w[k] = sqrt(W[k] / sum W) for k = 1..Nf (slot 0 unused), whose squares
  // add up to 1; weights that add up to nothing leave every point weightless.
  std::vector<float> frequency;
  // The root of each active listening point's weight (1..5), 0 for an
  // inactive one: the residual of a point is scaled by it.
  std::array<float, kObsSlots> point{};
};

// weighting[1..pointCount] holds the linear frequency weights W[k].
std::vector<float> NormalisedFrequencyWeights(std::span<const float> weighting,
                                              int pointCount);

RunWeights WeightsForRun(const SystemDescription& description,
                         std::span<const float> weighting, int pointCount);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_RUN_WEIGHTS_H_
