// The functions a command writes or draws, chosen by the numbers and names
// of the design's catalogue (core/engine/function_catalogue.h).
#ifndef ZEPHON_CLI_FUNCTION_LIST_H_
#define ZEPHON_CLI_FUNCTION_LIST_H_

#include <string>
#include <vector>

#include "core/engine/design.h"

namespace zephon {

// The names as --help lists them.
inline constexpr char kFunctionNamesHelp[] =
    "LIST holds function numbers or names, separated by commas: for SPK branch S "
    "driver-S, filter-S, driver-filter-S, driver-impedance-S (numbers 4S-3 to 4S); "
    "then total-spl, total-power, input-impedance, target-spl, target-impedance, "
    "weighting, experimental-1, experimental-2 (4N+1 to 4N+8 for N branches). "
    "Default: all of them. Besides: group-delay-total and group-delay-S, the group "
    "delay of total-spl and of driver-filter-S in ms; by name only, the CTA-2034-A "
    "curves on-axis, listening-window, early-reflections, sound-power, "
    "early-reflections-di, sound-power-di, predicted-in-room (not among all of them).";

// One column of the output: function k at entry ordinal of selection.
struct ChosenFunction {
  FunctionEntry entry;
  int ordinal = 1;
  std::string name;  // with "-point-P" or "-average" for a widened entry
  // The group delay of entry's phase (group-delay-total of total-spl,
  // group-delay-S of driver-filter-S) in place of its values.
  bool groupDelay = false;
};

struct FunctionChoice {
  FunctionSelection selection;  // the widening flags
  std::vector<ChosenFunction> functions;
};

// Parses LIST ("" gives every function of the catalogue). A lone function
// of the catalogue is widened to one entry per observation point as the
// selection screen widens it. False with a message naming the item that is
// neither a number nor a name of these data, or a group delay on a grid of
// one point.
bool ChooseFunctions(const Design& system, const std::string& list,
                     FunctionChoice& choice, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_FUNCTION_LIST_H_
