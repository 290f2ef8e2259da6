// The drivers' electrical admittance and on-axis sound pressure at every
// frequency point, from the submodules of their IMPEDANCE and SOUND PRESSURE
// sections. The submodules of one driver multiply into one function, in the
// order of their kinds and, within a kind, newest first.
//
// Frequencies come from grid.frequency[1..count] (Hz). Results:
// store.driverAdmittance[p][drv] in siemens, store.driverSpl[p][drv] a linear
// pressure whose ToDecibels is the level in dB at 1 m for the description's
// inputVoltage, for drv = 1..4.
#ifndef ZEPHON_MODELS_DRIVER_FUNCTIONS_H_
#define ZEPHON_MODELS_DRIVER_FUNCTIONS_H_

#include <optional>
#include <string_view>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/models/computation_progress.h"
#include "core/models/minimum_phase.h"
#include "core/models/model_factor.h"

namespace zephon {

// The impedance pass, then the sound-pressure pass, then
// ComputeTargetFunctions and ComputeGeometryCorrections. The phases that
// measured curves derive are computed with transforms, which a caller that
// computes again and again keeps for all its computations; without it the
// computation makes its own.
void ComputeDriverFunctions(const SystemDescription& description,
                            const FrequencyGrid& grid, ResponseStore& store,
                            ComputationProgress& progress, ComputationIssues& issues,
                            MinimumPhaseTransforms* transforms = nullptr);

// The two passes alone.
void ComputeDriverImpedances(const SystemDescription& description,
                             const FrequencyGrid& grid, ResponseStore& store,
                             ComputationProgress& progress, ComputationIssues& issues,
                             MinimumPhaseTransforms* transforms = nullptr);
void ComputeDriverSoundPressures(const SystemDescription& description,
                                 const FrequencyGrid& grid, ResponseStore& store,
                                 ComputationProgress& progress, ComputationIssues& issues,
                                 MinimumPhaseTransforms* transforms = nullptr);

// value := factor x value; an empty factor, or a product that leaves the
// range of single precision, leaves value as it is (the factor counts as 1)
// and is counted against the submodule.
void MultiplyByFactor(Complex& value, const Factor& factor, std::string_view submodule,
                      ModuleKind module, int driver, ComputationIssues& issues);

// 10^(value / 20) for the unit letter 'D', else the value itself.
float SensitivityFactor(const SenEntry& entry);

}  // namespace zephon

#endif  // ZEPHON_MODELS_DRIVER_FUNCTIONS_H_
