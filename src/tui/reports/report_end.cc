#include "tui/reports/report_end.h"

#include "tui/ui/keyboard.h"

namespace zephon {

void WaitAtReportEnd(App& app) {
  Console& console = app.console;
  const int bottom = app.screen.workArea.height;
  console.GotoXY(1, bottom);
  console.WriteCodes("\x10\x10\x10");
  console.Write(" Press any key to exit ");
  console.WriteCodes("\x11\x11\x11 ");
  WaitMenuKey(app.screen, true);
  console.DeleteLine();
  console.GotoXY(1, bottom);
}

}  // namespace zephon
