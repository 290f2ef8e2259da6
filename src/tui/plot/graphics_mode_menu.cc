/*
 * Writes a fixed list of modes into the work area and asks for a number directly below it, storing
 * the answer in the plot settings without touching the display.
 */
#include "tui/plot/graphics_mode_menu.h"

#include "core/base/settings.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/line_editor.h"

namespace zephon {
namespace {

constexpr const char* kModeLines[] = {
    " 1  AUTO SET                          11  VGA       640x200  16 color",
    " 2  CGA       640x200   2 color       12  VGA       640x350  16 color",
    " 3  MCGA      640x200   2 color       13  VGA       640x480  16 color",
    " 4  MCGA      640x480   2 color",
    " 5  EGA       640x200  16 color",
    " 6  EGA       640x350  16 color",
    " 7  EGA 64K   640x200  16 color",
    " 8  EGA 64K   640x350   4 color",
    " 9  EGA MONO  640x350   2 color",
    "10  HERCULES  720x348   2 color",
};

}  // namespace

void SelectGraphicsMode(App& app) {
  Console& console = app.console;
  SetContentWindow(app.screen, 0, 0);
  console.ClearWindow();
  SetContentWindow(app.screen, 4, 3);
  for (const char* line : kModeLines) console.WriteLine(line);
  console.WriteLine();
  // The field starts at the cursor the list left behind. Its limits are the ones InitPlotGraphics
  // tests before indexing its mode table, so list, limits and table have to change together.
  const int16_t mode =
      ReadIntField(app.console, app.settings.plot.graphicsMode,
                   kSettingsLimits.graphicsMode.low, kSettingsLimits.graphicsMode.high,
                   console.WhereX(), console.WhereY(), "Select graphics mode : ");
  app.settings.plot.graphicsMode = static_cast<uint8_t>(mode);
}

}  // namespace zephon
