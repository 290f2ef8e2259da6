/*
 * Splits the text at its commas and stores each item's percentage in the field its kind selects.
 * The first bad item ends the parse, but values from items before it are already written by then.
 */
#include "cli/part_tolerances.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zephon {

bool ParseTolerances(const std::string& text, PartTolerances& tolerances,
                     std::string& error) {
  bool seen[3] = {false, false, false};
  size_t start = 0;
  // The <= lets an empty text or a trailing comma yield one empty item, which fails for want of an
  // equals sign.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const size_t equals = item.find('=');
    std::string kind = item.substr(0, equals);
    for (char& c : kind)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    double* target = kind == "RES"   ? &tolerances.resistorPercent
                     : kind == "CAP" ? &tolerances.capacitorPercent
                     : kind == "IND" ? &tolerances.inductorPercent
                                     : nullptr;
    const int index = kind == "RES" ? 0 : kind == "CAP" ? 1 : 2;
    if (equals == std::string::npos || target == nullptr) {
      error = "--tolerance takes KIND=PERCENT items, KIND one of CAP, IND, RES, not '" +
              item + "'";
      return false;
    }
    if (seen[index]) {
      error = "--tolerance names " + kind + " twice";
      return false;
    }
    seen[index] = true;
    const std::string number = item.substr(equals + 1);
    char* rest = nullptr;
    const double percent = std::strtod(number.c_str(), &rest);
    // The range test is negated so that NaN, which strtod reads and which fails both comparisons,
    // is refused too.
    if (number.empty() || *rest != '\0' || !(percent >= 0.0 && percent < 100.0)) {
      error = "--tolerance " + kind + " must be a per cent from 0 to below 100, not '" +
              number + "'";
      return false;
    }
    *target = percent;
    start = end + 1;
  }
  return true;
}

}  // namespace zephon
