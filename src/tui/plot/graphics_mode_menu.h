// The graphics-mode menu of the plotting parameters: the thirteen choices of
// adapter and mode, and the field that sets graphicsMode.
#ifndef ZEPHON_PLOT_GRAPHICS_MODE_MENU_H_
#define ZEPHON_PLOT_GRAPHICS_MODE_MENU_H_

#include "tui/ui/app.h"

namespace zephon {

// Clears the work area, lists the choices from column 6, row 9 and asks for
// the mode (1 to 13, the current one proposed); the value entered becomes
// app.settings.plot.graphicsMode. Leaves the list's window current.
void SelectGraphicsMode(App& app);

}  // namespace zephon

#endif  // ZEPHON_PLOT_GRAPHICS_MODE_MENU_H_
