/*
 * Runs the response table report from function selection to the closing key. ListResponseTables
 * collects the selection and destination, and leaves early if either is declined or the
 * destination cannot be opened. WriteResponseTable then extracts the selected functions and sends
 * the table out piece by piece.
 */
#include "tui/reports/response_tables.h"

#include <string>
#include <vector>

#include "tui/reports/report_end.h"
#include "tui/reports/response_table_text.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/selection_screen.h"

namespace zephon {

void WriteResponseTable(App& app, OutputDestination& output,
                        const FunctionSelection& selection) {
  const Design& design = app.design;
  std::vector<ExtractedSeries> columns;
  std::vector<FunctionHeadings> headings;
  // Selected functions are numbered from 1, while the two vectors filled here start at 0; both
  // grow together, so each heading keeps the index of its column.
  for (int j = 1; j <= selection.count; ++j) {
    const FunctionEntry function = design.Function(selection.functions[j]);
    columns.push_back(design.Extract(function, selection, j));
    headings.push_back(HeadingsOf(design.Description(), function, selection, j));
  }
  // The input only views the two vectors, so they must be complete before this point and outlive
  // it.
  const ResponseTableInput input{columns, headings, design.Frequencies(),
                                 design.PointCount(), design.ExperimentalFrequencies()};
  // Each piece goes out by itself: a report cuts every piece to its line
  // length, not the whole line.
  for (const TableLine& line : ResponseTablePieces(input)) {
    for (const std::string& piece : line) OutText(app.screen, output, piece);
    OutLine(app.screen, output, "");
    if (Failed(output)) return;
  }
}

void ListResponseTables(App& app) {
  OutputDestination output;
  output.linesSincePause = 0;
  const FunctionSelection selection =
      SelectFunctions(app.screen, app.design.Description());
  if (selection.count < 1) return;
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
  output.fileName = app.state.currentDirectory;
  output.circuitOffered = false;
  if (ChooseDestination(app.screen, output)) return;
  if (!OpenDestination(app.screen, output)) return;
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
  SendPrinterPrefix(output);
  // A write failure only ends the table early. FinishDestination must still run, because it
  // discards the unfinished file or ends the print job and tells the user.
  WriteResponseTable(app, output, selection);
  SendPrinterPrefix(output);
  // On failure the user has already dismissed a message with Esc, so the closing prompt is
  // skipped.
  if (!FinishDestination(app.screen, output)) return;
  WaitAtReportEnd(app.screen);
}

}  // namespace zephon
