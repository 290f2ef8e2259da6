/*
 * Writes the chosen response functions as a text table, one row per point, to a destination the
 * user picks. ListResponseTables runs the dialogue and opens and finishes the destination;
 * WriteResponseTable writes three heading lines and then the rows. Both headings and rows fetch
 * their data through ExtractFunction into a reused ExtractedSeries: with -1 for headings, type and
 * length, and with the row number before a value is read. A calculated entry is laid out 12
 * characters wide and an experimental one 24, in headings and rows alike.
 */
#include "reports/response_tables.h"

#include <algorithm>
#include <string>

#include "base/number_format.h"
#include "reports/report_end.h"
#include "responses/function_extraction.h"
#include "ui/console_frame.h"
#include "ui/selection_screen.h"

namespace zephon {
namespace {

// One heading line: the lead, then per entry (with the experimental lead in
// front of an experimental one) a blank and the heading padded to 11.
template <typename Heading>
void HeadingLine(App& app, OutputDestination& output, const FunctionSelection& selection,
                 const std::string& lead, const std::string& experimentalLead,
                 Heading heading) {
  OutText(app, output, lead);
  ExtractedSeries series;
  for (int j = 1; j <= selection.count; ++j) {
    ExtractFunction(app.description, app.grid, app.store, selection, -1, j,
                    selection.functions[j], series);
    if (series.isExperimental) OutText(app, output, experimentalLead);
    // The text refers into series, so it must be written out before the next extraction overwrites
    // it.
    const std::string& text = heading(series);
    OutText(app, output, " " + text);
    // A description may hold characters of more than one byte.
    for (size_t c = CharacterCount(text); c < 11; ++c) OutText(app, output, " ");
  }
  OutLine(app, output, "");
}

std::string PhaseText(float phase) {
  // The comparison is on the formatted text, so whatever prints as 360 is blanked, not just the
  // exact value. Five blanks keep the column width.
  const std::string text = FormatFixed(phase, 5, 0);
  return text == "  360" ? std::string(5, ' ') : text;
}

}  // namespace

void WriteResponseTable(App& app, OutputDestination& output,
                        const FunctionSelection& selection) {
  const int gridPoints = std::clamp<int>(app.grid.count, 0, kMaxFrequencyPoints);
  // The leads must match the rows below: 9 characters for the frequency column, and 12 for the
  // blank and 11-wide frequency of an experimental entry.
  HeadingLine(app, output, selection, std::string(9, ' '), " Experimentl",
              [](const ExtractedSeries& s) -> const std::string& { return s.heading1; });
  if (Failed(output)) return;
  HeadingLine(app, output, selection, "FREQUENCY", " Frequency  ",
              [](const ExtractedSeries& s) -> const std::string& { return s.heading2; });
  if (Failed(output)) return;
  HeadingLine(app, output, selection, std::string(9, '"'), " " + std::string(11, '"'),
              [](const ExtractedSeries& s) -> const std::string& { return s.heading3; });
  if (Failed(output)) return;

  ExtractedSeries series;
  int rows = gridPoints;
  for (int j = 1; j <= selection.count; ++j) {
    ExtractFunction(app.description, app.grid, app.store, selection, -1, j,
                    selection.functions[j], series);
    // Experimental sets carry their own frequencies and may outrun the grid. With 50 grid points
    // and a set of 80, the table has 80 rows and its first column is blank from row 51.
    if (series.isExperimental) rows = std::max<int>(rows, series.pointCount);
  }
  for (int r = 1; r <= rows; ++r) {
    OutText(
        app, output,
        r <= gridPoints ? FormatFixed(app.grid.frequency[r], 9, 1) : std::string(9, ' '));
    for (int j = 1; j <= selection.count; ++j) {
      const int k = selection.functions[j];
      // The length has to be known before row r is asked for, since series still holds the
      // previous entry.
      ExtractFunction(app.description, app.grid, app.store, selection, -1, j, k, series);
      if (r > series.pointCount) {
        // A series that has ended is filled with blanks of its full width, so the entries to its
        // right stay in their columns.
        OutText(app, output, std::string(series.isExperimental ? 24 : 12, ' '));
        continue;
      }
      ExtractFunction(app.description, app.grid, app.store, selection, r, j, k, series);
      if (series.isExperimental) {
        // Rows count from 1, so the offset is the index just before the set's first point.
        const float frequency =
            app.store.experimentalFrequency[series.experimentalOffset + r];
        OutText(app, output,
                " " + FormatFixed(frequency, 11, 2) + FormatFixed(series.value[r], 7, 2) +
                    FormatFixed(series.phase[r], 5, 0));
      } else {
        OutText(app, output,
                FormatFixed(series.value[r], 7, 1) + PhaseText(series.phase[r]));
      }
    }
    OutLine(app, output, "");
    // Checked after each row, so a failed destination ends the table early.
    if (Failed(output)) return;
  }
}

void ListResponseTables(App& app) {
  OutputDestination output;
  output.linesSincePause = 0;
  const FunctionSelection selection = SelectFunctions(app);
  // A cancelled selection leaves before any destination is asked for.
  if (selection.count < 1) return;
  SetContentWindow(app, 0, 0);
  app.console.ClearWindow();
  output.fileName = app.state.currentDirectory;
  output.circuitOffered = false;
  // A true result means leaving without a report, the reverse of the two checks further down.
  if (ChooseDestination(app, output)) return;
  if (!OpenDestination(app, output)) return;
  SetContentWindow(app, 0, 0);
  app.console.ClearWindow();
  SendPrinterPrefix(output);
  WriteResponseTable(app, output, selection);
  // The prefix is sent again after the table, while the destination is still open.
  SendPrinterPrefix(output);
  if (!FinishDestination(app, output)) return;
  WaitAtReportEnd(app);
}

}  // namespace zephon
