/*
 * Turns the LIST of a command into the columns it writes. ChooseFunctions cuts the list at its
 * commas, looks each item up in the design's catalogue and collects the entries; group-delay names
 * are first mapped to the function whose phase they use. Once every item is known, a lone
 * catalogue function is widened and gets one column per selected entry, while other lists give one
 * column per item.
 */
#include "cli/function_list.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace zephon {
namespace {

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The number of item (a number or a name), 0 when it is neither.
int NumberOf(const Design& system, const std::string& item) {
  const std::optional<FunctionEntry> entry = system.FindFunction(item);
  return entry ? entry->number : 0;
}

constexpr std::string_view kGroupDelay = "group-delay-";

// The function whose phase group-delay-WHAT differentiates: total-spl for
// "total", driver-filter-S for a branch S; 0 when these data have none.
int GroupDelaySource(const Design& system, std::string_view what) {
  if (what == "total") return NumberOf(system, "total-spl");
  // Digits only, so that the text joined to driver-filter- can be nothing but a branch number;
  // whether that branch exists is left to the lookup.
  if (what.empty() || what.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return NumberOf(system, "driver-filter-" + std::string(what));
}

std::string WidenedName(const Design& system, const FunctionChoice& choice, int ordinal) {
  const FunctionSelection& s = choice.selection;
  const std::string base = system.Function(s.functions[1]).name;
  if (s.perPointPower) {
    // Entry 1 of a per-point power selection is the average, so the points start at entry 2:
    // ordinal 3 gives "-point-2".
    return ordinal == 1 ? base + "-average"
                        : base + "-point-" + std::to_string(ordinal - 1);
  }
  if (s.perPointDriver || s.perPointDriverFilter || s.perPointTotalSpl) {
    return base + "-point-" + std::to_string(ordinal);
  }
  return base;
}

}  // namespace

bool ChooseFunctions(const Design& system, const std::string& list,
                     FunctionChoice& choice, std::string& error) {
  struct Item {
    FunctionEntry entry;
    std::string groupDelay;  // the name, for a group delay
  };
  std::vector<Item> items;
  if (Trimmed(list).empty()) {
    for (const FunctionEntry& entry : system.Functions()) items.push_back({entry, ""});
  } else {
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      // After the last comma, comma is npos and the count is far too large; substr then stops at
      // the end of the list.
      const std::string item = Lower(Trimmed(list.substr(start, comma - start)));
      const bool groupDelay = item.rfind(kGroupDelay, 0) == 0;
      std::optional<FunctionEntry> entry;
      if (groupDelay) {
        const int k =
            GroupDelaySource(system, std::string_view(item).substr(kGroupDelay.size()));
        // A source of 0 leaves entry empty, and the item ends in the same message as an unknown
        // name.
        if (k > 0) entry = system.Function(k);
      } else {
        entry = system.FindFunction(item);
      }
      if (!entry) {
        error = "'" + item + "' is not a function of these data (1 to " +
                std::to_string(system.LastFunctionNumber()) + ", or a name from --help)";
        return false;
      }
      if (groupDelay && system.PointCount() < 2) {
        error = "'" + item + "' needs at least two frequency points";
        return false;
      }
      items.push_back({*entry, groupDelay ? item : ""});
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Nothing of choice is touched before this point, so a refused list leaves the caller's choice
  // as it was.
  choice = FunctionChoice{};
  // Only a function of the listing widens; the set's curves have no
  // observation points.
  if (items.size() == 1 && items[0].groupDelay.empty() && items[0].entry.number > 0) {
    FunctionSelection& s = choice.selection;
    s.count = 1;
    s.functions[1] = static_cast<int16_t>(items[0].entry.number);
    system.Widen(s);
    // Widening can raise count above the 1 set here, so the loop reads it only now; the entries
    // are numbered from 1.
    for (int j = 1; j <= s.count; ++j) {
      choice.functions.push_back(
          {system.Function(s.functions[j]), j, WidenedName(system, choice, j)});
    }
    return true;
  }
  for (const Item& item : items) {
    const FunctionEntry& entry = item.entry;
    if (item.groupDelay.empty()) {
      choice.functions.push_back({entry, 1, entry.name});
    } else {
      choice.functions.push_back({entry, 1, item.groupDelay, true});
    }
  }
  return true;
}

}  // namespace zephon
