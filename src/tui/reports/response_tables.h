// The response table: one row per frequency point (or experimental point),
// a frequency column and one column per chosen function. An ordinary column
// is 12 characters: the value (width 7, 1 decimal; dB or ohms) and the phase
// (width 5, no decimals; 360 shows as blanks). An experimental column is 24:
// a blank, its own frequency (width 11, 2 decimals), the value (width 7,
// 2 decimals) and the phase (width 5).
#ifndef ZEPHON_REPORTS_RESPONSE_TABLES_H_
#define ZEPHON_REPORTS_RESPONSE_TABLES_H_

#include "core/engine/design.h"
#include "tui/reports/output_destination.h"
#include "tui/ui/app.h"

namespace zephon {

// The three heading lines and the rows, through OutText and OutLine; stops
// early when a write to the second destination fails.
void WriteResponseTable(App& app, OutputDestination& output,
                        const FunctionSelection& selection);

// Main-menu command C (declared in shell/commands.h): selection, destination,
// table, and the closing key.
void ListResponseTables(App& app);

}  // namespace zephon

#endif  // ZEPHON_REPORTS_RESPONSE_TABLES_H_
