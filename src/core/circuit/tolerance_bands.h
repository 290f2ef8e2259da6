// How far the parts' tolerances move the total sound pressure: a Monte
// Carlo run in which every component's value (FIXED ones too) is drawn
// uniformly within +-tolerance of its nominal value, its kind's tolerance in
// per cent; a coil's series resistance stays as written. At every grid
// point the total SPL (dB, the mean over the observation points) of the
// draws gives its 5th, 50th and 95th percentiles, each by linear
// interpolation between the order statistics (position q (N - 1)), as
// numpy's percentile does by default.
//
// The draws come from a 64-bit Mersenne Twister with the given seed, each
// uniform number from its top 53 bits, so that a seed gives the same bands
// with every standard library.
#ifndef ZEPHON_CIRCUIT_TOLERANCE_BANDS_H_
#define ZEPHON_CIRCUIT_TOLERANCE_BANDS_H_

#include <cstdint>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

struct PartTolerances {
  double resistorPercent = 1.0;
  double capacitorPercent = 5.0;
  double inductorPercent = 3.0;
};

struct ToleranceBands {
  // Entry k for grid point k (1..count; entry 0 unused).
  std::vector<double> nominal, p5, p50, p95;
};

// The network must be of a shape the solver takes (NetworkShapeValid);
// draws >= 1.
ToleranceBands ComputeToleranceBands(const SystemDescription& description,
                                     const FrequencyGrid& grid,
                                     const ResponseStore& results,
                                     const PartTolerances& tolerances, int draws,
                                     uint64_t seed);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_TOLERANCE_BANDS_H_
