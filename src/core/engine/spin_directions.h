// The system's sound field in the 70 directions of the CTA-2034-A set and
// the set's curves, for a computed description: each direction's pressure is
// the sum over the SPK branches of the driver's on-axis pressure, its
// directional response (its polar responses, or the piston of its EPD
// diameter, or none), the path's inverse distance and delay, the branch's
// polarity and the crossover's voltage transfer to the branch, as at the
// observation points.
//
// The set stands on the reference axis, which runs from the reference point
// (the origin of the system's coordinates) toward the first observation
// point (along +z when there is none, or it lies at the origin); its
// horizontal orbit turns from the axis toward the +x side in the horizontal
// plane, its vertical orbit upward (see cta2034_set.h). The directions lie
// at distanceM from the reference point, and their levels are referred to
// 1 m (the pressure times distanceM).
//
// Needs ComputeResponses first: the drivers' on-axis pressures and, with a
// circuit, each branch's voltage transfer for every point of grid. Without
// a circuit the transfer is 1.
#ifndef ZEPHON_ENGINE_SPIN_DIRECTIONS_H_
#define ZEPHON_ENGINE_SPIN_DIRECTIONS_H_

#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/responses/cta2034_set.h"

namespace zephon {

inline constexpr double kSpinDistanceM = 2.0;

// Each direction's pressure as a linear form of the branches' voltage
// transfers (filter responses): everything of the sum above but the
// crossover, for all 70 directions (weights 1).
DirectionalForms ComputeSpinForms(const SystemDescription& description,
                                  const FrequencyGrid& grid, const ResponseStore& results,
                                  double distanceM = kSpinDistanceM);

// The forms of curve's directions alone (those of nonzero weight), with the
// curve's weights: the curve's |p|^2 is their weighted power sum.
DirectionalForms CurveForms(const DirectionalForms& all, SpinCurve curve);

// |p|^2 in the 70 directions for grid points 1..grid.count (entry p - 1),
// in the unit of the drivers' on-axis pressures (10 log10 is the level in
// dB as the totals give it).
std::vector<SpinPowers> ComputeSpinPowers(const SystemDescription& description,
                                          const FrequencyGrid& grid,
                                          const ResponseStore& results,
                                          double distanceM = kSpinDistanceM);

// The set's curves over the grid, in dB as the totals give them.
SpinCurves ComputeSpinSet(const SystemDescription& description, const FrequencyGrid& grid,
                          const ResponseStore& results,
                          double distanceM = kSpinDistanceM);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_SPIN_DIRECTIONS_H_
