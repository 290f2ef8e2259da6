/*
 * Copies one function's curve out of the response store into a series, converting to decibels or
 * ohms where the store holds another form. DecodeFunction splits the number into a branch and a
 * kind; branch functions, experimental sets and system-wide functions are then handled in that
 * order. The loops share one range, set by chooseRange, and those over several observation points
 * share one point, which the selection's per-point flags replace with one taken from ordinal.
 * WidenSelection sets those flags, so it has to run first.
 */
#include "core/responses/function_extraction.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "core/base/complex_arithmetic.h"
#include "core/base/units.h"

namespace zephon {
namespace {

// dB of a magnitude already in double: exactly -999.0 for zero or less.
float Decibels(double magnitude) {
  // Written as a negated test so that NaN also gives -999, which a plain <= 0 would let through to
  // the logarithm.
  if (!(magnitude > 0.0)) return -999.0f;
  return static_cast<float>(std::log(magnitude) * kDecibelsPerNeper);
}

}  // namespace

double TargetSensitivityFactor(const SystemDescription& description) {
  for (const SenEntry& entry : description.senEntries) {
    if (entry.module != ModuleKind::Target) continue;
    // The first TARGET entry decides and later ones are not looked at. A value of 6 with unit 'D'
    // gives 10^0.3, about 1.995; with another unit 6 is the factor itself.
    return entry.unit == 'D' ? std::pow(10.0, entry.value / 20.0) : entry.value;
  }
  return 1.0;
}

void ExtractFunction(const SystemDescription& description, const FrequencyGrid& grid,
                     const ResponseStore& store, const FunctionSelection& selection,
                     int pointIndex, int ordinal, int k, ExtractedSeries& series) {
  assert(k >= 1 && k <= LastFunction(description));
  const DecodedFunction decoded = DecodeFunction(description, k);
  const int n = description.counts.branches;
  // Within the store's slots, so that no array is read out of range.
  const int gridPoints = std::clamp<int>(grid.count, 0, store.PointSlots() - 1);
  series.HoldPoints(gridPoints);

  series.pointCount = static_cast<int16_t>(gridPoints);
  series.experimentalOffset = 0;
  series.isExperimental = false;

  // The lowest-numbered active point unless the entry is one of a widened
  // selection; 1 when the check has not run, so the arrays are never read
  // out of range.
  int point = description.firstActivePoint >= 1 &&
                      description.firstActivePoint <= kMaxObservationPoints
                  ? description.firstActivePoint
                  : 1;
  const int widenedPoint = std::clamp(ordinal, 1, kMaxObservationPoints);

  // Starts empty: a negative pointIndex, or one beyond the function's size, leaves it so and the
  // loops below write nothing.
  int first = 1, last = 0;
  auto chooseRange = [&](int size) {
    if (pointIndex == 0) {
      first = 1;
      last = size;
    } else if (pointIndex > 0 && pointIndex <= size) {
      first = last = pointIndex;
    }
  };

  if (decoded.branch <= n) {
    const SpkBranch* branch = description.BranchByNumber(decoded.branch);
    assert(branch != nullptr);
    const int driver = std::clamp<int>(branch->driver, 0, kMaxDrivers);
    chooseRange(gridPoints);
    const BranchResponse& response = store.branchResponse[branch->number];
    switch (decoded.kind) {
      case kDriverResponse:
        if (selection.perPointDriver) point = widenedPoint;
        for (int i = first; i <= last; ++i) {
          const Polar polar = ToPolar(response.driverResponse[i][point]);
          series.value[i] = ToDecibels(polar.magnitude);
          series.phase[i] = polar.phase;
        }
        break;
      case kFilterResponse: {
        const double sensitivity = TargetSensitivityFactor(description);
        for (int i = first; i <= last; ++i) {
          const Polar polar = ToPolar(response.filterResponse[i]);
          // The factor scales the magnitude before the logarithm, so a factor of 2 raises the
          // level by 6.02 dB and leaves the phase alone.
          series.value[i] = Decibels(polar.magnitude * sensitivity);
          series.phase[i] = polar.phase;
        }
        break;
      }
      case kDriverFilterResponse:
        if (selection.perPointDriverFilter) point = widenedPoint;
        for (int i = first; i <= last; ++i) {
          const Polar polar = ToPolar(response.productResponse[i][point]);
          series.value[i] = ToDecibels(polar.magnitude);
          series.phase[i] = polar.phase;
        }
        break;
      default:  // kDriverImpedance
        for (int i = first; i <= last; ++i) {
          // The store holds admittance, so the impedance is the reciprocal magnitude with the
          // phase negated: 0.125 at 30 degrees reads as 8 ohms at -30.
          const Polar polar = ToPolar(store.driverAdmittance[i][driver]);
          series.value[i] = static_cast<float>(1.0 / polar.magnitude);
          series.phase[i] = 0.0f - polar.phase;  // never a negative zero
        }
        break;
    }
    return;
  }

  if (decoded.kind >= kFirstExperimental) {
    const size_t set = decoded.kind - kFirstExperimental;
    assert(set < description.experimentalSets.size());
    const int size = description.experimentalSets[set].count;
    series.pointCount = static_cast<int16_t>(size);
    // Both sets lie end to end in shared arrays. With 40 points in the first, point 1 of the
    // second is read from slot 41; the limit below is therefore tested on source, not on i.
    series.experimentalOffset = set == 0 ? 0 : description.experimentalSets[0].count;
    series.isExperimental = true;
    chooseRange(size);
    for (int i = first; i <= last; ++i) {
      const int source = series.experimentalOffset + i;
      if (source > kMaxExperimentalPoints) break;
      series.value[i] = store.experimentalValue[source];
      series.phase[i] = store.experimentalPhase[source];
    }
    return;
  }

  chooseRange(gridPoints);
  switch (decoded.kind) {
    case kTotalSpl:
      if (selection.perPointTotalSpl) point = widenedPoint;
      for (int i = first; i <= last; ++i) {
        series.value[i] = store.totalSpl[i][point];
        series.phase[i] = store.totalSplPhase[i][point];
      }
      break;
    case kTotalPower:
      // Entry 1 of a widened selection is the average (index 0), entries
      // 2.. the points 1..m.
      if (selection.perPointPower)
        point = std::clamp(ordinal - 1, 0, kMaxObservationPoints);
      // Without widening, point is still the first active point here, so the average is read only
      // by entry 1 of a widened selection.
      for (int i = first; i <= last; ++i) {
        series.value[i] = store.totalPower[i][point];
        series.phase[i] = kNoPhase;
      }
      break;
    case kInputImpedance:
      for (int i = first; i <= last; ++i) {
        const Polar polar = ToPolar(store.inputImpedance[i]);
        series.value[i] = polar.magnitude;
        series.phase[i] = polar.phase;
      }
      break;
    case kTargetSpl:
      for (int i = first; i <= last; ++i) {
        series.value[i] = store.targetSpl[i];
        series.phase[i] = store.targetSplPhase[i];
      }
      break;
    case kTargetImpedance:
      for (int i = first; i <= last; ++i) {
        // The stored level is that of an admittance in dB: -20 gives 10^-1 and so 10 ohms.
        series.value[i] =
            static_cast<float>(1.0 / std::pow(10.0, store.targetImpedance[i] / 20.0));
        series.phase[i] = 0.0f - store.targetImpedancePhase[i];
      }
      break;
    default: {  // kWeighting
      const double sensitivity = TargetSensitivityFactor(description);
      for (int i = first; i <= last; ++i) {
        // The weighting is stored as a plain magnitude, so the factor multiplies it before the
        // conversion to decibels.
        series.value[i] = Decibels(store.weighting[i] * sensitivity);
        series.phase[i] = kNoPhase;
      }
      break;
    }
  }
}

}  // namespace zephon
