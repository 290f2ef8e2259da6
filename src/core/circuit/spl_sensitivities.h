// How much each component's value moves the total sound pressure: at every
// grid point, the first-order change of the total SPL (in dB; the mean over
// the observation points, as the totals combine them) for a 1 % change of
// the component's value, FIXED parts included.
//
// By the adjoint of the nodal solve: with A V = b over the unknown nodes and
// the pressure at point p a sum p = c^T V of the branch voltages weighted by
// their drivers' responses, one solve of A lambda = c (A is symmetric) gives
// every component's derivative at once,
//   dp / dy = -(lambda_i - lambda_j) (V_i - V_j)
// for a component of admittance y between nodes i and j (lambda is 0 at the
// ground and the source), and
//   dSPL / (1 % of x) = 0.01 x (20 / ln 10) Re((dp / dy) (dy / dx) / p),
// dy/dx = -1/R^2, j omega, or -j omega / (r + j omega L)^2 by the kind.
//
// The results must hold the driver responses and admittances of the grid.
#ifndef ZEPHON_CIRCUIT_SPL_SENSITIVITIES_H_
#define ZEPHON_CIRCUIT_SPL_SENSITIVITIES_H_

#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

// dbPerPercent[i][k]: component i (the listing's order), grid point k
// (1..count; entry 0 unused). 0 at a singular point or where the pressure
// is 0.
struct SplSensitivities {
  std::vector<std::vector<double>> dbPerPercent;
};

// The network must be of a shape the solver takes (NetworkShapeValid).
SplSensitivities ComputeSplSensitivities(const SystemDescription& description,
                                         const FrequencyGrid& grid,
                                         const ResponseStore& results);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_SPL_SENSITIVITIES_H_
