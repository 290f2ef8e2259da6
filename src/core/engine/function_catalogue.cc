/*
 * Translates between listing numbers, names and entries. A number is decoded into a branch and a
 * kind, and the kind, counted from 1, picks the name and type from parallel tables. The full
 * listing and the search by name both build their entries this way, so they cannot disagree; the
 * spin curves have their own table and are reached by name or index.
 */
#include "core/engine/function_catalogue.h"

#include <charconv>

#include "core/responses/function_selection.h"

namespace zephon {
namespace {

// Kept in the same order as kSystemKinds: both are indexed by the decoded kind less 1, so a new
// function needs a place in each.
constexpr const char* kSystemNames[] = {
    "total-spl",        "total-power", "input-impedance", "target-spl",
    "target-impedance", "weighting",   "experimental-1",  "experimental-2"};
constexpr const char* kBranchNames[] = {"driver-", "filter-", "driver-filter-",
                                        "driver-impedance-"};
constexpr FunctionKind kBranchKinds[] = {
    FunctionKind::DriverResponse, FunctionKind::FilterResponse,
    FunctionKind::DriverFilterResponse, FunctionKind::DriverImpedance};
constexpr FunctionKind kSystemKinds[] = {
    FunctionKind::TotalSpl,        FunctionKind::TotalPower,
    FunctionKind::InputImpedance,  FunctionKind::TargetSpl,
    FunctionKind::TargetImpedance, FunctionKind::Weighting,
    FunctionKind::Experimental,    FunctionKind::Experimental};

// The position here is the entry's index. An extra name would not compile, but a missing one would
// leave a null pointer.
constexpr const char* kSpinNames[kSpinCurveFunctions] = {
    "on-axis",     "listening-window",     "early-reflections", "sound-power",
    "early-reflections-di", "sound-power-di", "predicted-in-room"};

}  // namespace

// The index is not checked, so it must lie within the table.
FunctionEntry SpinCurveEntry(int index) {
  FunctionEntry entry;
  entry.number = 0;
  entry.name = kSpinNames[index];
  entry.kind = FunctionKind::SpinCurve;
  entry.index = index;
  entry.hasPhase = false;
  return entry;
}

FunctionEntry CatalogueEntry(const SystemDescription& description, int k) {
  const DecodedFunction decoded = DecodeFunction(description, k);
  FunctionEntry entry;
  entry.number = k;
  entry.unit = decoded.isImpedance ? FunctionUnit::Ohms : FunctionUnit::Decibels;
  // A branch number past the last branch marks a system function. With 2 branches, number 7 is
  // driver-filter-2 and number 9 is total-spl.
  if (decoded.branch <= description.counts.branches) {
    entry.name = kBranchNames[decoded.kind - 1] + std::to_string(decoded.branch);
    entry.kind = kBranchKinds[decoded.kind - 1];
    entry.index = decoded.branch;
    return entry;
  }
  entry.name = kSystemNames[decoded.kind - 1];
  entry.kind = kSystemKinds[decoded.kind - 1];
  // The first experimental set gets index 1 and the second 2; other system functions get 0.
  entry.index =
      decoded.kind >= kFirstExperimental ? decoded.kind - kFirstExperimental + 1 : 0;
  entry.hasPhase = decoded.kind != kTotalPower && decoded.kind != kWeighting;
  return entry;
}

std::vector<FunctionEntry> Catalogue(const SystemDescription& description) {
  std::vector<FunctionEntry> entries;
  for (int k = 1; k <= LastFunction(description); ++k) {
    entries.push_back(CatalogueEntry(description, k));
  }
  return entries;
}

std::optional<FunctionEntry> FindCatalogueEntry(const SystemDescription& description,
                                                std::string_view numberOrName) {
  const int last = LastFunction(description);
  int number = 0;
  const char* end = numberOrName.data() + numberOrName.size();
  // Only text that is a number to its last character counts as one: "12x" goes on to the name
  // search, while "-3" parses and is refused by the range test.
  const auto [rest, error] = std::from_chars(numberOrName.data(), end, number);
  if (error == std::errc() && rest == end) {
    if (number < 1 || number > last) return std::nullopt;
    return CatalogueEntry(description, number);
  }
  for (int k = 1; k <= last; ++k) {
    FunctionEntry entry = CatalogueEntry(description, k);
    if (entry.name == numberOrName) return entry;
  }
  for (int i = 0; i < kSpinCurveFunctions; ++i) {
    if (numberOrName == kSpinNames[i]) return SpinCurveEntry(i);
  }
  return std::nullopt;
}

}  // namespace zephon
