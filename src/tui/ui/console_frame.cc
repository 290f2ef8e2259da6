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

void WriteAt(Console& console, int column, int row, const std::string& text) {
  console.GotoXY(column, row);
  console.Write(text);
}

std::string CurrentTimeText(Console& console) { return TimeText(console.LocalTime()); }
std::string CurrentDateText(Console& console) { return DateText(console.LocalTime()); }
std::string CurrentMemoryText(Console& console) {
  return FreeMemoryText(console.AvailableMemoryBytes());
}

}  // namespace

void SetWindow(Screen& screen, int left, int top, int right, int bottom) {
  screen.console.Window(left, top, right, bottom);
  screen.workArea =
      WorkArea{left, top, right, bottom, right - left + 1, bottom - top + 1};
}

void SetFullWindow(Screen& screen) {
  SetWindow(screen, 1, 1, kScreenColumns, kScreenRows);
}

void SetContentWindow(Screen& screen, int a, int b) {
  SetWindow(screen, a + 2, b + 6, 79, 23);
}

void DrawScreenFrame(Screen& screen) {
  Console& console = screen.console;
  const uint16_t shape = console.GetCursorShape();
  console.SetCursorShape(kHiddenCursor);
  SetFullWindow(screen);
  console.ClearWindow();
  // Writing column 80 of a row moves the cursor on to the next row; each row
  // is written from its own start so no row scrolls the screen.
  WriteAt(console, 1, 1, "╔" + Repeat("═", 64) + "╦" + Repeat("═", 13) + "╗");
  for (int row = 2; row <= 4; ++row) {
    WriteAt(console, 1, row,
            std::string("║") + kTitleLines[row - 2] + "║" + Repeat(" ", 13) + "║");
  }
  WriteAt(console, 1, 5, "╠" + Repeat("═", 64) + "╩" + Repeat("═", 13) + "╣");
  screen.status.time = CurrentTimeText(console);
  screen.status.date = CurrentDateText(console);
  screen.status.freeMemory = CurrentMemoryText(console);
  WriteAt(console, kStatusColumn, 2, screen.status.time);
  WriteAt(console, kStatusColumn, 3, screen.status.date);
  WriteAt(console, kStatusColumn, 4, screen.status.freeMemory);
  for (int row = 6; row <= 23; ++row) {
    WriteAt(console, 1, row, "║");
    WriteAt(console, 80, row, "║");
  }
  // The bottom-right corner is set directly: writing it would move the cursor
  // past the last column of row 24.
  WriteAt(console, 1, 24, "╚" + Repeat("═", 78));
  console.SetCell(80, 24, Cell{0xBC, console.TextAttribute()});
  console.GotoXY(1, 1);
  console.SetCursorShape(shape);
}

void RefreshStatusPanel(Screen& screen) {
  Console& console = screen.console;
  const std::string time = CurrentTimeText(console);
  const std::string date = CurrentDateText(console);
  const std::string memory = CurrentMemoryText(console);
  if (time == screen.status.time && date == screen.status.date &&
      memory == screen.status.freeMemory) {
    return;
  }
  const WorkArea saved = screen.workArea;
  const int column = console.WhereX();
  const int row = console.WhereY();
  const uint16_t shape = console.GetCursorShape();
  console.SetCursorShape(kHiddenCursor);
  SetFullWindow(screen);
  WriteAt(console, kStatusColumn, 2, time);
  screen.status.time = time;
  if (date != screen.status.date) {
    WriteAt(console, kStatusColumn, 3, date);
    screen.status.date = date;
  }
  if (memory != screen.status.freeMemory) {
    WriteAt(console, kStatusColumn, 4, memory);
    screen.status.freeMemory = memory;
  }
  SetWindow(screen, saved.left, saved.top, saved.right, saved.bottom);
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
void ColourTextMode(Screen& screen, bool colourDisplay, [[maybe_unused]] int mode) {
  if (!colourDisplay) return;
  screen.console.SetTextAttribute(0x07);
  SetFullWindow(screen);
  screen.console.ClearWindow();
}

void ColourTextColor(Console& console, bool colourDisplay, int colour) {
  if (colourDisplay) console.TextColor(colour);
}

void ColourTextBackground(Console& console, bool colourDisplay, int colour) {
  if (colourDisplay) console.TextBackground(colour);
}

}  // namespace zephon
