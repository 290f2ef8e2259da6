// The results of the computations, apart from the description they are
// computed from, held for the full 101 points from start-up to exit. Points
// are indexed 1..pointCount (slot 0 unused); observation points 1..5 with
// slot 0 the combined value where one is defined; drivers 1..4; SPK branches
// by their number 1..7; experimental points 1..300.
//
// Levels in dB; phases in degrees; admittances in siemens; impedances in ohms.
#ifndef ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
#define ZEPHON_DESCRIPTION_RESPONSE_STORE_H_

#include <array>

#include "core/base/complex.h"
#include "core/description/system_description.h"

namespace zephon {

inline constexpr int kExperimentalSlots = kMaxExperimentalPoints + 1;
inline constexpr int kBranchSlots = kMaxBranches + 1;

// A branch's responses per frequency point (1..101) and observation point
// (1..5).
struct BranchResponse {
  // driverSpl of the branch's driver times polarity, corrected for distance,
  // delay and directivity at each observation point.
  std::array<std::array<Complex, kObsSlots>, kPointSlots> driverResponse{};
  // Voltage transfer function from the source to the branch.
  std::array<Complex, kPointSlots> filterResponse{};
  // driverResponse times filterResponse.
  std::array<std::array<Complex, kObsSlots>, kPointSlots> productResponse{};
};

// The paths from a branch's driver to the observation points (metres,
// radians): the distance, its excess over the mean of all paths, and the
// angle off the driver's axis.
struct BranchGeometry {
  std::array<float, kObsSlots> pointDistance{};
  std::array<float, kObsSlots> pointExcess{};
  std::array<float, kObsSlots> pointTheta{};
};

struct ResponseStore {
  std::array<float, kPointSlots> weighting{};  // linear magnitude, 1.0 by default
  std::array<float, kPointSlots> targetSpl{};
  std::array<float, kPointSlots> targetSplPhase{};
  // The target impedance as the level of its admittance, 20 log10(1/|Z|) dB,
  // and minus the phase of Z.
  std::array<float, kPointSlots> targetImpedance{};
  std::array<float, kPointSlots> targetImpedancePhase{};

  // Driver sound pressure on axis at 1 m for inputVoltage, and admittance 1/Z.
  std::array<std::array<Complex, kDriverSlots>, kPointSlots> driverSpl{};
  std::array<std::array<Complex, kDriverSlots>, kPointSlots> driverAdmittance{};

  // System totals per observation point, slot 0 the combined value.
  std::array<std::array<float, kObsSlots>, kPointSlots> totalSpl{};
  std::array<std::array<float, kObsSlots>, kPointSlots> totalSplPhase{};
  std::array<std::array<float, kObsSlots>, kPointSlots> totalPower{};

  std::array<Complex, kPointSlots> inputImpedance{};

  // By branch number.
  std::array<BranchResponse, kBranchSlots> branchResponse{};
  std::array<BranchGeometry, kBranchSlots> branchGeometry{};

  std::array<float, kExperimentalSlots> experimentalFrequency{};
  std::array<float, kExperimentalSlots> experimentalValue{};
  std::array<float, kExperimentalSlots> experimentalPhase{};
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
