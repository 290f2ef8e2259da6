#include "tui/ui/function_headings.h"

#include <algorithm>

namespace zephon {
namespace {

std::string PointDigitHeading(const char* prefix, int number) {
  return std::string(prefix) + static_cast<char>('0' + number);
}

std::string DriverDescription(const SystemDescription& description, int branchNumber) {
  const SpkBranch* branch = description.BranchByNumber(branchNumber);
  const int driver =
      branch == nullptr ? 0 : std::clamp<int>(branch->driver, 0, kMaxDrivers);
  return description.driverDescriptions[driver].substr(0, kDriverDescriptionLength);
}

}  // namespace

FunctionHeadings HeadingsOf(const SystemDescription& description,
                            const FunctionEntry& function,
                            const FunctionSelection& selection, int ordinal) {
  FunctionHeadings h;
  h.line3 = std::string(11, '"');
  // A branch's four functions are headed by its driver's description.
  if (function.kind <= FunctionKind::DriverImpedance) {
    h.line1 = DriverDescription(description, function.index);
  }
  switch (function.kind) {
    case FunctionKind::DriverResponse:
      h.line2 = selection.perPointDriver ? PointDigitHeading("Drivr Pt #", ordinal)
                                         : "Driver dB  ";
      break;
    case FunctionKind::FilterResponse:
      h.line2 = "Filter dB  ";
      break;
    case FunctionKind::DriverFilterResponse:
      h.line2 = selection.perPointDriverFilter ? PointDigitHeading("Dr*Fi Pt #", ordinal)
                                               : "Dri*Filt dB";
      break;
    case FunctionKind::DriverImpedance:
      h.line2 = "Impedance  ";
      break;
    case FunctionKind::Experimental: {
      const size_t set = static_cast<size_t>(function.index - 1);
      h.line1 = "Experimentl";
      h.line2 = set < description.experimentalSets.size() &&
                        description.experimentalSets[set].type == ExperimentalType::Spl
                    ? "SPL in dB  "
                    : "Impedance  ";
      break;
    }
    case FunctionKind::TotalSpl:
      h.line1 = selection.perPointTotalSpl ? "Total SPL  " : "Total      ";
      h.line2 = selection.perPointTotalSpl ? PointDigitHeading("Obsvn Pt #", ordinal)
                                           : "SPL in dB  ";
      break;
    case FunctionKind::TotalPower:
      h.line1 = "Total Power";
      // Entry 1 of a widened selection is the average, entries 2.. the points.
      h.line2 = !selection.perPointPower ? "Response   "
                : ordinal == 1           ? "Average Sum"
                                         : PointDigitHeading("Obsvn Pt #", ordinal - 1);
      break;
    case FunctionKind::InputImpedance:
      h.line1 = "Input      ";
      h.line2 = "Impedance  ";
      break;
    case FunctionKind::TargetSpl:
      h.line1 = "Target SPL ";
      h.line2 = "Response dB";
      break;
    case FunctionKind::TargetImpedance:
      h.line1 = "Target     ";
      h.line2 = "Impedance  ";
      break;
    case FunctionKind::Weighting:
      h.line1 = "Weighting  ";
      h.line2 = "Response dB";
      break;
    case FunctionKind::SpinCurve: {
      // In the order of the set's curves (function_catalogue.h).
      static constexpr const char* kLines[kSpinCurveFunctions][2] = {
          {"On Axis    ", "SPL in dB  "}, {"Listening  ", "Window dB  "},
          {"Early Refl ", "SPL in dB  "}, {"Sound Power", "SPL in dB  "},
          {"Early Refl ", "DI in dB   "}, {"Sound Power", "DI in dB   "},
          {"Predicted  ", "In-Room dB "}};
      h.line1 = kLines[function.index][0];
      h.line2 = kLines[function.index][1];
      break;
    }
  }
  return h;
}

}  // namespace zephon
