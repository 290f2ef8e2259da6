// The results of the computations, apart from the description they are
// computed from. Points are indexed 1..pointCount (slot 0 unused); every
// per-point array holds the slots of the largest grid the store has been
// sized for, and at least those of a grid of the settings (101 points), so
// a 101-point store costs what it did and a 2001-point one lives on the heap
// in proportion to its points; observation points 1..5 with
// slot 0 the combined value where one is defined; drivers 1..4; SPK branches
// by their number 1..7; experimental points 1..300.
//
// Levels in dB; phases in degrees; admittances in siemens; impedances in ohms.
#ifndef ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
#define ZEPHON_DESCRIPTION_RESPONSE_STORE_H_

#include <array>
#include <vector>

#include "core/base/complex.h"
#include "core/description/system_description.h"

namespace zephon {

inline constexpr int kExperimentalSlots = kMaxExperimentalPoints + 1;
inline constexpr int kBranchSlots = kMaxBranches + 1;

// Per-point values of one kind, slots 0..points.
template <typename Value>
using PointArray = std::vector<Value>;
using ObsValues = std::array<float, kObsSlots>;
using ObsComplex = std::array<Complex, kObsSlots>;
using DriverComplex = std::array<Complex, kDriverSlots>;

// A branch's responses per frequency point and observation point (1..5).
struct BranchResponse {
  // driverSpl of the branch's driver times polarity, corrected for distance,
  // delay and directivity at each observation point.
  PointArray<ObsComplex> driverResponse = PointArray<ObsComplex>(kSettingsPointSlots);
  // Voltage transfer function from the source to the branch.
  PointArray<Complex> filterResponse = PointArray<Complex>(kSettingsPointSlots);
  // driverResponse times filterResponse.
  PointArray<ObsComplex> productResponse = PointArray<ObsComplex>(kSettingsPointSlots);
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
  // Grows every per-point array to hold points 1..points (new slots zero);
  // a store never shrinks, so the slots a caller has filled stay. points
  // at most kMaxGridPoints.
  void HoldPoints(int points);
  // The per-point slots each array holds.
  int PointSlots() const { return static_cast<int>(weighting.size()); }

  // linear magnitude, 1.0 by default
  PointArray<float> weighting = PointArray<float>(kSettingsPointSlots);
  PointArray<float> targetSpl = PointArray<float>(kSettingsPointSlots);
  PointArray<float> targetSplPhase = PointArray<float>(kSettingsPointSlots);
  // The target impedance as the level of its admittance, 20 log10(1/|Z|) dB,
  // and minus the phase of Z.
  PointArray<float> targetImpedance = PointArray<float>(kSettingsPointSlots);
  PointArray<float> targetImpedancePhase = PointArray<float>(kSettingsPointSlots);

  // Driver sound pressure on axis at 1 m for inputVoltage, and admittance 1/Z.
  PointArray<DriverComplex> driverSpl = PointArray<DriverComplex>(kSettingsPointSlots);
  PointArray<DriverComplex> driverAdmittance =
      PointArray<DriverComplex>(kSettingsPointSlots);

  // System totals per observation point, slot 0 the combined value.
  PointArray<ObsValues> totalSpl = PointArray<ObsValues>(kSettingsPointSlots);
  PointArray<ObsValues> totalSplPhase = PointArray<ObsValues>(kSettingsPointSlots);
  PointArray<ObsValues> totalPower = PointArray<ObsValues>(kSettingsPointSlots);

  PointArray<Complex> inputImpedance = PointArray<Complex>(kSettingsPointSlots);

  // By branch number.
  std::array<BranchResponse, kBranchSlots> branchResponse{};
  std::array<BranchGeometry, kBranchSlots> branchGeometry{};

  std::array<float, kExperimentalSlots> experimentalFrequency{};
  std::array<float, kExperimentalSlots> experimentalValue{};
  std::array<float, kExperimentalSlots> experimentalPhase{};
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
