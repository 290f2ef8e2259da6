/*
 * Builds the text that stands over one function's values, from the function's kind and index, the
 * selection's per-point flags and the entry's ordinal. HeadingsOf sets the underline first, then
 * the driver's description for a branch's functions, and lets the switch fill in the rest, so a
 * kind handled there may replace line1. Each fixed text is held twice, padded to eleven characters
 * for the screens and in full words for a legend, and the requested form picks one. Nothing is
 * stored between calls.
 */
#include "tui/ui/function_headings.h"

#include <algorithm>

namespace zephon {
namespace {

// Appends number as one character counted up from '0', so it has to lie in 0 to 9 to read as a
// digit. The screens' prefixes are ten characters long, which makes the heading exactly eleven:
// "Obsvn Pt #" and 3 give "Obsvn Pt #3".
std::string PointDigitHeading(const char* prefix, int number) {
  return std::string(prefix) + static_cast<char>('0' + number);
}

// An unknown branch number falls back to description 0, and the clamp keeps a branch's driver
// number inside the array. The text is cut to kDriverDescriptionLength but not padded.
std::string DriverDescription(const SystemDescription& description, int branchNumber) {
  const SpkBranch* branch = description.BranchByNumber(branchNumber);
  const int driver =
      branch == nullptr ? 0 : std::clamp<int>(branch->driver, 0, kMaxDrivers);
  return description.driverDescriptions[driver].substr(0, kDriverDescriptionLength);
}

}  // namespace

FunctionHeadings HeadingsOf(const SystemDescription& description,
                            const FunctionEntry& function,
                            const FunctionSelection& selection, int ordinal,
                            HeadingForm form) {
  const bool whole = form == HeadingForm::kWhole;
  // The screens' abbreviation, or the words it stands for.
  auto text = [whole](const char* screen, const char* words) -> std::string {
    return whole ? words : screen;
  };
  FunctionHeadings h;
  h.line3 = std::string(11, '"');
  // A branch's four functions are headed by its driver's description.
  if (function.kind <= FunctionKind::DriverImpedance) {
    // This relies on the enumeration order: the four branch kinds must come first, with
    // DriverImpedance the last of them. Their cases below set line2 only.
    h.line1 = DriverDescription(description, function.index);
  }
  switch (function.kind) {
    case FunctionKind::DriverResponse:
      h.line2 = selection.perPointDriver ? PointDigitHeading(whole ? "Driver point " : "Drivr Pt #", ordinal)
                                         : text("Driver dB  ", "Driver dB");
      break;
    case FunctionKind::FilterResponse:
      h.line2 = text("Filter dB  ", "Filter dB");
      break;
    case FunctionKind::DriverFilterResponse:
      h.line2 = selection.perPointDriverFilter ? PointDigitHeading(whole ? "Driver*filter point " : "Dr*Fi Pt #", ordinal)
                                               : text("Dri*Filt dB", "Driver*filter dB");
      break;
    case FunctionKind::DriverImpedance:
      h.line2 = text("Impedance  ", "Impedance");
      break;
    case FunctionKind::Experimental: {
      // Experimental sets are numbered from 1, so index 1 reads entry 0. An index of 0 wraps to a
      // huge size_t, fails the bounds test and is headed as an impedance.
      const size_t set = static_cast<size_t>(function.index - 1);
      h.line1 = text("Experimentl", "Experimental");
      h.line2 = set < description.experimentalSets.size() &&
                        description.experimentalSets[set].type == ExperimentalType::Spl
                    ? text("SPL in dB  ", "SPL in dB")
                    : text("Impedance  ", "Impedance");
      break;
    }
    case FunctionKind::TotalSpl:
      h.line1 = selection.perPointTotalSpl ? text("Total SPL  ", "Total SPL")
                                         : text("Total      ", "Total");
      h.line2 = selection.perPointTotalSpl
                    ? PointDigitHeading(whole ? "Observation point " : "Obsvn Pt #", ordinal)
                    : text("SPL in dB  ", "SPL in dB");
      break;
    // In a widened selection the point number is one less than the ordinal, so entry 4 is headed
    // as observation point 3.
    case FunctionKind::TotalPower:
      h.line1 = text("Total Power", "Total power");
      // Entry 1 of a widened selection is the average, entries 2.. the points.
      h.line2 = !selection.perPointPower ? text("Response   ", "Response")
                : ordinal == 1 ? text("Average Sum", "Average sum")
                               : PointDigitHeading(whole ? "Observation point " : "Obsvn Pt #",
                                                   ordinal - 1);
      break;
    case FunctionKind::InputImpedance:
      h.line1 = text("Input      ", "Input");
      h.line2 = text("Impedance  ", "Impedance");
      break;
    case FunctionKind::TargetSpl:
      h.line1 = text("Target SPL ", "Target SPL");
      h.line2 = text("Response dB", "Response dB");
      break;
    case FunctionKind::TargetImpedance:
      h.line1 = text("Target     ", "Target");
      h.line2 = text("Impedance  ", "Impedance");
      break;
    case FunctionKind::Weighting:
      h.line1 = text("Weighting  ", "Weighting");
      h.line2 = text("Response dB", "Response dB");
      break;
    case FunctionKind::SpinCurve: {
      // In the order of the set's curves (function_catalogue.h): the screen's
      // two lines, then the words they stand for.
      static constexpr const char* kLines[kSpinCurveFunctions][4] = {
          {"On Axis    ", "SPL in dB  ", "On axis", "SPL in dB"},
          {"Listening  ", "Window dB  ", "Listening window", "SPL in dB"},
          {"Early Refl ", "SPL in dB  ", "Early reflections", "SPL in dB"},
          {"Sound Power", "SPL in dB  ", "Sound power", "SPL in dB"},
          {"Early Refl ", "DI in dB   ", "Early reflections", "DI in dB"},
          {"Sound Power", "DI in dB   ", "Sound power", "DI in dB"},
          {"Predicted  ", "In-Room dB ", "Predicted in-room", "SPL in dB"}};
      // Unlike the experimental sets, the curves are indexed from 0: index 4 gives "Early Refl "
      // over "DI in dB   ". The index is used unchecked and must stay below kSpinCurveFunctions.
      const auto& lines = kLines[function.index];
      h.line1 = text(lines[0], lines[2]);
      h.line2 = text(lines[1], lines[3]);
      break;
    }
  }
  // The whole words above carry no trailing blanks, so the trimming matters for a driver's
  // description alone; one made only of blanks becomes empty.
  if (whole) {
    // A driver's description is kept as written, blanks and all.
    while (!h.line1.empty() && h.line1.back() == ' ') h.line1.pop_back();
  }
  return h;
}

}  // namespace zephon
