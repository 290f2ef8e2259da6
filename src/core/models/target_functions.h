// The target sound pressure, the target impedance and the weighting
// function at every frequency point, built from the submodules of the
// TARGET, TARGET IMPEDANCE and WEIGHTING modules (their driver field is
// ignored).
//
// Results per point p (grid.frequency[p] in Hz): targetSpl[p] in dB and
// targetSplPhase[p] in degrees; targetImpedance[p] = ToDecibels(1 / |Z|) and
// targetImpedancePhase[p] = minus the phase of Z (the level and phase of the
// target admittance); weighting[p] = |W|. Without submodules the target is
// 0 dB, the impedance 1 ohm and the weighting 1.0.
#ifndef ZEPHON_MODELS_TARGET_FUNCTIONS_H_
#define ZEPHON_MODELS_TARGET_FUNCTIONS_H_

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/models/computation_progress.h"

namespace zephon {

void ComputeTargetFunctions(const SystemDescription& description,
                            const FrequencyGrid& grid, ResponseStore& store,
                            ComputationProgress& progress, ComputationIssues& issues);

// The factor of the target SEN entry: 10^(value / 20) for unit 'D', else the
// value; the entry read first wins; 1.0 without one.
float TargetSensitivity(const SystemDescription& description);

}  // namespace zephon

#endif  // ZEPHON_MODELS_TARGET_FUNCTIONS_H_
