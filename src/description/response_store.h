// The per-frequency results, held for the full 101 points from start-up to
// exit. Points are indexed 1..pointCount (slot 0 unused); observation points
// 1..5 with slot 0 the combined value where the Part defines one; drivers
// 1..4; experimental points 1..300.
//
// Levels in dB; phases in degrees; admittances in siemens; impedances in ohms.
#ifndef ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
#define ZEPHON_DESCRIPTION_RESPONSE_STORE_H_

#include <array>

#include "base/complex.h"
#include "description/system_description.h"

namespace zephon {

inline constexpr int kExperimentalSlots = kMaxExperimentalPoints + 1;

struct ResponseStore {
  std::array<float, kPointSlots> frequency{};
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

  std::array<float, kPointSlots> optimiserWork1{};
  std::array<float, kPointSlots> optimiserWork2{};

  std::array<float, kExperimentalSlots> experimentalFrequency{};
  std::array<float, kExperimentalSlots> experimentalValue{};
  std::array<float, kExperimentalSlots> experimentalPhase{};

  std::array<float, kExperimentalSlots> extractionValue{};
  std::array<float, kExperimentalSlots> extractionPhase{};
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_RESPONSE_STORE_H_
