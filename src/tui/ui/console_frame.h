// The screen frame (title panel, status panel with clock, date and free
// memory, work area) and the windows inside it. Positions are absolute
// screen columns and rows, 1-based.
#ifndef ZEPHON_UI_CONSOLE_FRAME_H_
#define ZEPHON_UI_CONSOLE_FRAME_H_

#include <cstdint>
#include <ctime>
#include <string>

#include "tui/platform/console.h"

namespace zephon {

// The bounds of the window the program set last (absolute columns and rows).
struct WorkArea {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int width = kScreenColumns, height = kScreenRows;
};

// The texts last written into the status panel; emptying them makes the next
// refresh rewrite all three.
struct StatusTexts {
  std::string time, date, freeMemory;
};

// The console with what the frame drawn on it remembers. The functions below
// keep workArea and status in step with the console; a widget that only
// draws and reads keys takes the console alone.
struct Screen {
  explicit Screen(Console& c) : console(c) {}

  Console& console;
  WorkArea workArea;
  StatusTexts status;
};

// Window from (left, top) to (right, bottom), absolute; the work area follows.
void SetWindow(Screen& screen, int left, int top, int right, int bottom);
// Window = whole screen; WorkArea 1, 1, 80, 25.
void SetFullWindow(Screen& screen);
// Window from column a + 2, row b + 6 to column 79, row 23. (0, 0) is the
// work area proper, columns 2 to 79, rows 6 to 23.
void SetContentWindow(Screen& screen, int a, int b);
// Draws the frame and the status panel; leaves the whole screen as window.
void DrawScreenFrame(Screen& screen);
// Rewrites the status panel texts that changed since they were last written.
void RefreshStatusPanel(Screen& screen);

// The 13-character status texts.
std::string TimeText(const std::tm& time);   // " 9:05:07 pm "
std::string DateText(const std::tm& time);   // "  3 MAR 2004 "
std::string FreeMemoryText(uint64_t bytes);  // " 512 Kb free "

// Colour operations that act only on a colour display (colourDisplay set).
void ColourTextMode(Screen& screen, bool colourDisplay, int mode);
void ColourTextColor(Console& console, bool colourDisplay, int colour);
void ColourTextBackground(Console& console, bool colourDisplay, int colour);

}  // namespace zephon

#endif  // ZEPHON_UI_CONSOLE_FRAME_H_
