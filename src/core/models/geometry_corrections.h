// The response that each SPK branch produces at each observation point: the
// driver's on-axis pressure at 1 m corrected by the inverse-distance law, the
// delay of the path relative to the mean path, the branch polarity and the
// directivity of a rigid circular piston of the driver's EPD diameter, or,
// for a driver with polar responses, those toward the point (see
// polar_response.h) in its place.
//
// Lengths in metres, frequencies in Hz, angles in radians; speed of sound
// 345.0 m/s. Writes each branch's store.branchGeometry and its
// store.branchResponse driverResponse[p][k] for points p = 1..grid.count and
// observation points k = 1..M. The observation points are the description's:
// without RAB points, whoever moves the target makes the point anew
// (SetTargetPoint).
#ifndef ZEPHON_MODELS_GEOMETRY_CORRECTIONS_H_
#define ZEPHON_MODELS_GEOMETRY_CORRECTIONS_H_

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/models/computation_progress.h"

namespace zephon {

inline constexpr double kSpeedOfSound = 345.0;

void ComputeGeometryCorrections(const SystemDescription& description,
                                const FrequencyGrid& grid, ResponseStore& store,
                                ComputationProgress& progress, ComputationIssues& issues);

// J1(|x|) / |x| by the polynomial approximations of Abramowitz and Stegun
// (9.4.4 and 9.4.6); 0.5 at x = 0, so 2 J(x) is 1 on the axis.
float PistonDirectivity(double x);

}  // namespace zephon

#endif  // ZEPHON_MODELS_GEOMETRY_CORRECTIONS_H_
