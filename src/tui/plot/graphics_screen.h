// The graphics screen as the plot commands use it: shown on the terminal
// through the application's graphics display (when there is one), and the
// keys read while it is up. Without a display (in tests) nothing is shown
// and keys come from the console backend.
#ifndef ZEPHON_PLOT_GRAPHICS_SCREEN_H_
#define ZEPHON_PLOT_GRAPHICS_SCREEN_H_

#include "tui/ui/app.h"

namespace zephon {

// Draws the frame buffer on the terminal (taking the terminal the first
// time).
void ShowGraphicsScreen(App& app);
// Gives the terminal back to the text screen.
void LeaveGraphicsScreen(App& app);
// Shows the picture and waits for a key: upper-cased, 0 for an extended key
// (read whole).
int ReadGraphicsKey(App& app);
// Reads every key already waiting; true when one of them was Esc.
bool GraphicsEscPressed(App& app);

}  // namespace zephon

#endif  // ZEPHON_PLOT_GRAPHICS_SCREEN_H_
