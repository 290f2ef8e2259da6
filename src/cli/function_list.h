// The functions a command writes or draws, named as the command line names
// them. With n SPK branches, branch s (1..n) has driver-s (its driver's
// response, number 4s-3), filter-s (4s-2), driver-filter-s (4s-1) and
// driver-impedance-s (4s); then total-spl (4n+1), total-power,
// input-impedance, target-spl, target-impedance, weighting (4n+6),
// experimental-1 and experimental-2 (4n+7, 4n+8) when the data have them.
#ifndef ZEPHON_CLI_FUNCTION_LIST_H_
#define ZEPHON_CLI_FUNCTION_LIST_H_

#include <string>
#include <vector>

#include "cli/loaded_system.h"
#include "core/responses/function_selection.h"

namespace zephon {

// The names as --help lists them.
inline constexpr char kFunctionNamesHelp[] =
    "LIST holds function numbers or names, separated by commas: for SPK branch S "
    "driver-S, filter-S, driver-filter-S, driver-impedance-S (numbers 4S-3 to 4S); "
    "then total-spl, total-power, input-impedance, target-spl, target-impedance, "
    "weighting, experimental-1, experimental-2 (4N+1 to 4N+8 for N branches). "
    "Default: all of them.";

// One column of the output: function k at entry ordinal of selection.
struct ChosenFunction {
  int number = 0;
  int ordinal = 1;
  std::string name;  // with "-point-P" or "-average" for a widened entry
  bool isImpedance = false;
};

struct FunctionChoice {
  FunctionSelection selection;  // the widening flags
  std::vector<ChosenFunction> functions;
};

// The name of function k (1..LastFunctionNumber()).
std::string FunctionName(const LoadedSystem& system, int k);

// Parses LIST ("" gives every function). A lone function is widened to one
// entry per observation point as the selection screen widens it. False with
// a message naming the item that is neither a number nor a name of these
// data.
bool ChooseFunctions(const LoadedSystem& system, const std::string& list,
                     FunctionChoice& choice, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_FUNCTION_LIST_H_
