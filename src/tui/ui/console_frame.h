// The screen frame (title panel, status panel with clock, date and free
// memory, work area) and the windows inside it. Positions are absolute
// screen columns and rows, 1-based.
#ifndef ZEPHON_UI_CONSOLE_FRAME_H_
#define ZEPHON_UI_CONSOLE_FRAME_H_

#include <cstdint>
#include <ctime>
#include <string>

#include "tui/ui/app.h"

namespace zephon {

// Window = whole screen; WorkArea 1, 1, 80, 25.
void SetFullWindow(App& app);
// Window from column a + 2, row b + 6 to column 79, row 23. (0, 0) is the
// work area proper, columns 2 to 79, rows 6 to 23.
void SetContentWindow(App& app, int a, int b);
// Draws the frame and the status panel; leaves the whole screen as window.
void DrawScreenFrame(App& app);
// Rewrites the status panel texts that changed since they were last written.
void RefreshStatusPanel(App& app);

// The 13-character status texts.
std::string TimeText(const std::tm& time);   // " 9:05:07 pm "
std::string DateText(const std::tm& time);   // "  3 MAR 2004 "
std::string FreeMemoryText(uint64_t bytes);  // " 512 Kb free "

// Colour operations that act only on a colour display.
void ColourTextMode(App& app, int mode);
void ColourTextColor(App& app, int colour);
void ColourTextBackground(App& app, int colour);

}  // namespace zephon

#endif  // ZEPHON_UI_CONSOLE_FRAME_H_
