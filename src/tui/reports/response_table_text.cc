/*
 * Builds the response table as text pieces, without writing them anywhere. ResponseTablePieces
 * makes the heading lines and then the rows, keeping one piece per cell so that a writer can send
 * each separately, and ResponseTableLines joins those pieces. Headings and values line up only
 * because both use cells of 12 characters, or 24 for an experimental column.
 */
#include "tui/reports/response_table_text.h"

#include <algorithm>

#include "core/base/number_format.h"
#include "tui/reports/output_destination.h"

namespace zephon {
namespace {

// One heading line: the lead, then per column (with the experimental lead in
// front of an experimental one) a blank and the heading padded to 11.
TableLine HeadingLine(const ResponseTableInput& input, const std::string& lead,
                      const std::string& experimentalLead,
                      std::string FunctionHeadings::*heading) {
  TableLine line{lead};
  for (size_t j = 0; j < input.columns.size(); ++j) {
    if (input.columns[j].isExperimental) line.push_back(experimentalLead);
    // headings is indexed by the column number, so it needs at least as many entries as columns.
    const std::string& text = input.headings[j].*heading;
    std::string cell = " " + text;
    // A description may hold characters of more than one byte.
    for (size_t c = CharacterCount(text); c < 11; ++c) cell += ' ';
    line.push_back(cell);
  }
  return line;
}

// The comparison is made on the formatted text, so a phase that is printed as 360 after rounding
// is blanked too.
std::string PhaseText(float phase) {
  const std::string text = FormatFixed(phase, 5, 0);
  return text == "  360" ? std::string(5, ' ') : text;
}

}  // namespace

std::vector<TableLine> ResponseTablePieces(const ResponseTableInput& input) {
  const auto columns = input.columns;
  std::vector<TableLine> lines;
  lines.push_back(
      HeadingLine(input, std::string(9, ' '), " Experimentl", &FunctionHeadings::line1));
  lines.push_back(
      HeadingLine(input, "FREQUENCY", " Frequency  ", &FunctionHeadings::line2));
  lines.push_back(HeadingLine(input, std::string(9, '"'), " " + std::string(11, '"'),
                              &FunctionHeadings::line3));
  // Only experimental columns can lengthen the table. With 100 grid points and 120 experimental
  // points there are 120 rows, and the last 20 have a blank grid frequency.
  int rows = input.gridPoints;
  for (const ExtractedSeries& series : columns) {
    if (series.isExperimental) rows = std::max<int>(rows, series.pointCount);
  }
  for (int r = 1; r <= rows; ++r) {
    TableLine line{r <= input.gridPoints ? FormatFixed(input.frequency[r], 9, 1)
                                         : std::string(9, ' ')};
    for (const ExtractedSeries& series : columns) {
      // A series that has ended still fills its full cell width, or the columns to its right would
      // shift left.
      if (r > series.pointCount) {
        line.push_back(std::string(series.isExperimental ? 24 : 12, ' '));
      } else if (series.isExperimental) {
        // Experimental series share one frequency array; the offset selects this series' part, and
        // r starts at 1, so its first point is at offset + 1.
        const float frequency =
            input.experimentalFrequency[series.experimentalOffset + r];
        // 1 + 11 + 7 + 5 = 24 characters. The phase is formatted directly here, so 360 is printed
        // and not blanked.
        line.push_back(" " + FormatFixed(frequency, 11, 2) +
                       FormatFixed(series.value[r], 7, 2) +
                       FormatFixed(series.phase[r], 5, 0));
      } else {
        line.push_back(FormatFixed(series.value[r], 7, 1) + PhaseText(series.phase[r]));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ResponseTableLines(const ResponseTableInput& input) {
  std::vector<std::string> lines;
  for (const TableLine& pieces : ResponseTablePieces(input)) {
    std::string line;
    for (const std::string& piece : pieces) line += piece;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace zephon
