// The text of the response table, apart from where it goes: three heading
// lines, then one row per frequency point (or experimental point). An
// ordinary column is 12 characters: the value (width 7, 1 decimal; dB or
// ohms) and the phase (width 5, no decimals; 360 shows as blanks). An
// experimental column is 24: a blank, its own frequency (width 11,
// 2 decimals), the value (width 7, 2 decimals) and the phase (width 5).
#ifndef ZEPHON_REPORTS_RESPONSE_TABLE_TEXT_H_
#define ZEPHON_REPORTS_RESPONSE_TABLE_TEXT_H_

#include <span>
#include <string>
#include <vector>

#include "core/engine/design.h"
#include "tui/ui/function_headings.h"

namespace zephon {

struct ResponseTableInput {
  // The columns in order, each extracted at every point, and their
  // headings (one for each column).
  std::span<const ExtractedSeries> columns;
  std::span<const FunctionHeadings> headings;
  // Grid frequencies 1..gridPoints (slot 0 unused).
  std::span<const float> frequency;
  int gridPoints = 0;
  // The experimental frequencies, 1..300 (slot 0 unused).
  std::span<const float> experimentalFrequency;
};

// The lines of the table, each as the pieces a report writes one after the
// other (the lead and then one cell per column); no line ends.
using TableLine = std::vector<std::string>;
std::vector<TableLine> ResponseTablePieces(const ResponseTableInput& input);

// The same lines with their pieces joined.
std::vector<std::string> ResponseTableLines(const ResponseTableInput& input);

}  // namespace zephon

#endif  // ZEPHON_REPORTS_RESPONSE_TABLE_TEXT_H_
