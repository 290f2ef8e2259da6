#include "cli/function_list.h"

#include <cctype>
#include <optional>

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


std::string WidenedName(const Design& system, const FunctionChoice& choice, int ordinal) {
  const FunctionSelection& s = choice.selection;
  const std::string base = system.Function(s.functions[1]).name;
  if (s.perPointPower) {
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
  std::vector<FunctionEntry> entries;
  if (Trimmed(list).empty()) {
    entries = system.Functions();
  } else {
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      const std::string item = Lower(Trimmed(list.substr(start, comma - start)));
      const std::optional<FunctionEntry> entry = system.FindFunction(item);
      if (!entry) {
        error = "'" + item + "' is not a function of these data (1 to " +
                std::to_string(system.LastFunctionNumber()) + ", or a name from --help)";
        return false;
      }
      entries.push_back(*entry);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  choice = FunctionChoice{};
  // Only a function of the listing widens; the set's curves have no
  // observation points.
  if (entries.size() == 1 && entries[0].number > 0) {
    FunctionSelection& s = choice.selection;
    s.count = 1;
    s.functions[1] = static_cast<int16_t>(entries[0].number);
    system.Widen(s);
    for (int j = 1; j <= s.count; ++j) {
      choice.functions.push_back(
          {system.Function(s.functions[j]), j, WidenedName(system, choice, j)});
    }
    return true;
  }
  for (const FunctionEntry& entry : entries) {
    choice.functions.push_back({entry, 1, entry.name});
  }
  return true;
}

}  // namespace zephon
