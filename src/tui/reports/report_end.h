// The closing line of a report at the bottom of the work area.
#ifndef ZEPHON_REPORTS_REPORT_END_H_
#define ZEPHON_REPORTS_REPORT_END_H_

#include "tui/ui/console_frame.h"

namespace zephon {

// Shows "Press any key to exit" between triangles on column 1 of the work
// area's bottom row, waits for a key (clock running), removes the line and
// leaves the cursor on column 1 of that row.
void WaitAtReportEnd(Screen& screen);

}  // namespace zephon

#endif  // ZEPHON_REPORTS_REPORT_END_H_
