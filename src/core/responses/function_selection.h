// The selectable response functions, shared by the plots, the response
// tables and the command line.
//
// Numbering, with n the number of SPK branches (1 to 7): for branch s,
// 4s-3 driver response, 4s-2 filter response, 4s-1 driver times filter,
// 4s driver impedance; then 4n+1 total SPL, 4n+2 total power, 4n+3 input
// impedance, 4n+4 target SPL, 4n+5 target impedance, 4n+6 weighting, and,
// when experimental data are present, 4n+7 and 4n+8 the two experimental
// sets. Function k is chosen by the k-th character of
// "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890"; '0' is shown but never accepted.
#ifndef ZEPHON_RESPONSES_FUNCTION_SELECTION_H_
#define ZEPHON_RESPONSES_FUNCTION_SELECTION_H_

#include <array>
#include <cstdint>

#include "core/description/system_description.h"

namespace zephon {

// The user picks at most seven; widening a lone total power choice over five
// observation points gives six entries.
inline constexpr int kMaxChosenFunctions = 7;
inline constexpr int kMaxSelectionEntries = 9;

// The kinds returned by DecodeFunction. Branch kinds (branch 1..n):
inline constexpr int kDriverResponse = 1;
inline constexpr int kFilterResponse = 2;
inline constexpr int kDriverFilterResponse = 3;
inline constexpr int kDriverImpedance = 4;
// System kinds (branch n + 1):
inline constexpr int kTotalSpl = 1;
inline constexpr int kTotalPower = 2;
inline constexpr int kInputImpedance = 3;
inline constexpr int kTargetSpl = 4;
inline constexpr int kTargetImpedance = 5;
inline constexpr int kWeighting = 6;
inline constexpr int kFirstExperimental = 7;
inline constexpr int kSecondExperimental = 8;

struct FunctionSelection {
  // Entries in use, 1..count; 0 after the user escaped.
  int16_t count = 0;
  std::array<int16_t, kMaxSelectionEntries + 1> functions{};  // slot 0 unused
  // Set when a lone choice was widened to one entry per observation point.
  bool perPointDriver = false;
  bool perPointDriverFilter = false;
  bool perPointTotalSpl = false;
  bool perPointPower = false;
};

struct DecodedFunction {
  int branch = 0;  // 1..n for a branch function, n + 1 for a system function
  int kind = 0;    // the k* constants above
  bool isImpedance = false;
};

// The selection character of function k (1..36).
char SelectionLetter(int k);
// The function number (1..36) that character c selects, 0 for none.
int SelectionNumber(char c);

// The number of experimental sets that can be listed: 0 unless
// experimentalPresent and set 1 has points; 2 when set 2 has points too.
int ListedExperimentalSets(const SystemDescription& description);

// The highest valid function number: 4n+6, 4n+7 or 4n+8.
int LastFunction(const SystemDescription& description);

// Branch, kind and impedance type of function k (k >= 1).
DecodedFunction DecodeFunction(const SystemDescription& description, int k);

// After Enter: clears the four flags and, when exactly one function was
// chosen and the target has m = 2..5 observation points, widens a driver
// response, a driver-times-filter response or total SPL to m entries, total
// power to m + 1 entries (the average first).
void WidenSelection(const SystemDescription& description, FunctionSelection& selection);

}  // namespace zephon

#endif  // ZEPHON_RESPONSES_FUNCTION_SELECTION_H_
