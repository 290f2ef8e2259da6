#include "tui/ui/console_frame.h"

#include <cstdio>

namespace zephon {
namespace {

constexpr int kStatusColumn = 67;

// The three lines of the title panel, 64 characters each.
constexpr const char* kTitleLines[3] = {
    "                             ZEPHON                             ",
    "    Loudspeaker System Design and Passive Crossover Optimizer   ",
    "                          Version 1.0                           ",
};

std::string Repeat(const char* utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

void WriteAt(App& app, int column, int row, const std::string& text) {
  app.console.GotoXY(column, row);
  app.console.Write(text);
}

std::string CurrentTimeText(App& app) { return TimeText(app.console.LocalTime()); }
std::string CurrentDateText(App& app) { return DateText(app.console.LocalTime()); }
std::string CurrentMemoryText(App& app) {
  return FreeMemoryText(app.console.AvailableMemoryBytes());
}

}  // namespace

void SetFullWindow(App& app) {
  app.console.Window(1, 1, kScreenColumns, kScreenRows);
  app.workArea = WorkArea{1, 1, kScreenColumns, kScreenRows, kScreenColumns, kScreenRows};
}

void SetContentWindow(App& app, int a, int b) {
  app.console.Window(a + 2, b + 6, 79, 23);
  app.workArea = WorkArea{a + 2, b + 6, 79, 23, 78 - a, 18 - b};
}

void DrawScreenFrame(App& app) {
  Console& console = app.console;
  const uint16_t shape = console.GetCursorShape();
  console.SetCursorShape(kHiddenCursor);
  SetFullWindow(app);
  console.ClearWindow();
  // Writing column 80 of a row moves the cursor on to the next row; each row
  // is written from its own start so no row scrolls the screen.
  WriteAt(app, 1, 1, "╔" + Repeat("═", 64) + "╦" + Repeat("═", 13) + "╗");
  for (int row = 2; row <= 4; ++row) {
    WriteAt(app, 1, row,
            std::string("║") + kTitleLines[row - 2] + "║" + Repeat(" ", 13) + "║");
  }
  WriteAt(app, 1, 5, "╠" + Repeat("═", 64) + "╩" + Repeat("═", 13) + "╣");
  app.status.time = CurrentTimeText(app);
  app.status.date = CurrentDateText(app);
  app.status.freeMemory = CurrentMemoryText(app);
  WriteAt(app, kStatusColumn, 2, app.status.time);
  WriteAt(app, kStatusColumn, 3, app.status.date);
  WriteAt(app, kStatusColumn, 4, app.status.freeMemory);
  for (int row = 6; row <= 23; ++row) {
    WriteAt(app, 1, row, "║");
    WriteAt(app, 80, row, "║");
  }
  // The bottom-right corner is set directly: writing it would move the cursor
  // past the last column of row 24.
  WriteAt(app, 1, 24, "╚" + Repeat("═", 78));
  console.SetCell(80, 24, Cell{0xBC, console.TextAttribute()});
  console.GotoXY(1, 1);
  console.SetCursorShape(shape);
}

void RefreshStatusPanel(App& app) {
  const std::string time = CurrentTimeText(app);
  const std::string date = CurrentDateText(app);
  const std::string memory = CurrentMemoryText(app);
  if (time == app.status.time && date == app.status.date &&
      memory == app.status.freeMemory) {
    return;
  }
  Console& console = app.console;
  const WorkArea saved = app.workArea;
  const int column = console.WhereX();
  const int row = console.WhereY();
  const uint16_t shape = console.GetCursorShape();
  console.SetCursorShape(kHiddenCursor);
  SetFullWindow(app);
  WriteAt(app, kStatusColumn, 2, time);
  app.status.time = time;
  if (date != app.status.date) {
    WriteAt(app, kStatusColumn, 3, date);
    app.status.date = date;
  }
  if (memory != app.status.freeMemory) {
    WriteAt(app, kStatusColumn, 4, memory);
    app.status.freeMemory = memory;
  }
  console.Window(saved.left, saved.top, saved.right, saved.bottom);
  app.workArea = WorkArea{saved.left,
                          saved.top,
                          saved.right,
                          saved.bottom,
                          saved.right - saved.left + 1,
                          saved.bottom - saved.top + 1};
  console.GotoXY(column, row);
  console.SetCursorShape(shape);
}

std::string TimeText(const std::tm& time) {
  // Hours 0 to 12 keep their number and read "am"; 13 to 23 read "pm".
  const bool afternoon = time.tm_hour > 12;
  char text[32];
  std::snprintf(text, sizeof text, " %2d:%02d:%02d %s ",
                afternoon ? time.tm_hour - 12 : time.tm_hour, time.tm_min, time.tm_sec,
                afternoon ? "pm" : "am");
  return text;
}

std::string DateText(const std::tm& time) {
  static constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%3d %s%5d ", time.tm_mday, kMonths[month],
                time.tm_year + 1900);
  return text;
}

std::string FreeMemoryText(uint64_t bytes) {
  // Four places: kilobytes while they fit, else the first larger unit that fits.
  static constexpr const char* kUnits[] = {" Kb free ", " Mb free ", " Gb free ",
                                           " Tb free "};
  uint64_t amount = bytes / 1024;
  int unit = 0;
  while (amount > 9999 && unit < 3) {
    amount /= 1024;
    ++unit;
  }
  if (amount > 9999) amount = 9999;
  char text[32];
  std::snprintf(text, sizeof text, "%4llu%s", static_cast<unsigned long long>(amount),
                kUnits[unit]);
  return text;
}

// The terminal has one text mode, 80 x 25 in colour; setting it resets the
// colours and the window and clears the screen, as a mode switch did.
void ColourTextMode(App& app, [[maybe_unused]] int mode) {
  if (!app.state.colourDisplay) return;
  app.console.SetTextAttribute(0x07);
  SetFullWindow(app);
  app.console.ClearWindow();
}

void ColourTextColor(App& app, int colour) {
  if (app.state.colourDisplay) app.console.TextColor(colour);
}

void ColourTextBackground(App& app, int colour) {
  if (app.state.colourDisplay) app.console.TextBackground(colour);
}

}  // namespace zephon
