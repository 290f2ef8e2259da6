// The functions a design offers, each with its listing number, its stable
// name, its kind and its unit. With n SPK branches, branch s (1..n) has
// driver-s (its driver's response, number 4s-3), filter-s (4s-2),
// driver-filter-s (4s-1) and driver-impedance-s (4s); then total-spl
// (4n+1), total-power, input-impedance, target-spl, target-impedance,
// weighting (4n+6), experimental-1 and experimental-2 (4n+7, 4n+8) when the
// data have them. The numbers are those of the selection screen's letters.
//
// Besides the listing, by name only (number 0), the curves of the
// CTA-2034-A set (spin_directions.h): on-axis, listening-window,
// early-reflections, sound-power, early-reflections-di, sound-power-di and
// predicted-in-room, of kind SpinCurve with index 0..6 in that order.
#ifndef ZEPHON_ENGINE_FUNCTION_CATALOGUE_H_
#define ZEPHON_ENGINE_FUNCTION_CATALOGUE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/system_description.h"

namespace zephon {

// The four kinds of a branch come first.
enum class FunctionKind {
  DriverResponse,        // a branch's driver alone
  FilterResponse,        // a branch's filter alone
  DriverFilterResponse,  // a branch's driver behind its filter
  DriverImpedance,       // a branch's driver impedance
  TotalSpl,
  TotalPower,
  InputImpedance,
  TargetSpl,
  TargetImpedance,
  Weighting,
  Experimental,  // a set of the EXPERIMENTAL modules
  SpinCurve,     // a curve of the CTA-2034-A set, not in the listing
};

inline constexpr int kSpinCurveFunctions = 7;

enum class FunctionUnit { Decibels, Ohms };

struct FunctionEntry {
  int number = 0;    // in the listing, 1..
  std::string name;  // "driver-filter-2", "total-spl", ...
  FunctionKind kind = FunctionKind::TotalSpl;
  int index = 0;  // the branch 1..n, the experimental set 1..2, else 0
  FunctionUnit unit = FunctionUnit::Decibels;
  bool hasPhase = true;  // total power and weighting have none
};

// The entry of listing number k (1..LastFunction(description)).
FunctionEntry CatalogueEntry(const SystemDescription& description, int k);
// Every entry, in listing order.
std::vector<FunctionEntry> Catalogue(const SystemDescription& description);
// The entry of a decimal listing number or of a name, exactly as listed,
// the set's curves included.
std::optional<FunctionEntry> FindCatalogueEntry(const SystemDescription& description,
                                                std::string_view numberOrName);

// The set's curve of index 0..kSpinCurveFunctions - 1.
FunctionEntry SpinCurveEntry(int index);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_FUNCTION_CATALOGUE_H_
