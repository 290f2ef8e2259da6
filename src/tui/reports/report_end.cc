/*
 * Holds the last page of a report on the screen until a key is pressed, then deletes the prompt so
 * that the bottom row is free again.
 */
#include "tui/reports/report_end.h"

#include "tui/ui/keyboard.h"

namespace zephon {

void WaitAtReportEnd(Screen& screen) {
  Console& console = screen.console;
  const int bottom = screen.workArea.height;
  console.GotoXY(1, bottom);
  console.WriteCodes("\x10\x10\x10");
  console.Write(" Press any key to exit ");
  console.WriteCodes("\x11\x11\x11 ");
  WaitMenuKey(screen, true);
  console.DeleteLine();
  console.GotoXY(1, bottom);
}

}  // namespace zephon
