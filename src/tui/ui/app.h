// The application object: it owns the program's state, the settings and the
// design (the description read, its grid and its responses), and reaches
// the console. Every command and menu takes it by reference; nothing else is
// program-wide. The widgets of this folder take only the console or the
// screen they draw on.
#ifndef ZEPHON_UI_APP_H_
#define ZEPHON_UI_APP_H_

#include <memory>

#include "core/base/settings.h"
#include "core/engine/design.h"
#include "tui/platform/console.h"
#include "tui/platform/graphics_device.h"
#include "tui/platform/graphics_display.h"
#include "tui/ui/console_frame.h"

namespace zephon {

struct App {
  explicit App(Console& c) : console(c), screen(c) {}

  Console& console;
  // The same console with the frame's work area and status texts: what the
  // frame and the widgets that refresh it while waiting take.
  Screen screen;
  ProgramState state;
  Settings settings;
  Design design;
  // The graphics screen; shown on the terminal through graphicsDisplay when
  // the program runs on one (none in tests: keys then come from the console
  // backend and nothing is shown).
  GraphicsDevice graphics;
  std::unique_ptr<GraphicsDisplay> graphicsDisplay;
};

// The design's responses were computed from its valid description as it
// stands: what plots, tables and the optimiser need.
inline bool ResponsesCurrent(const App& app) {
  return app.design.Description().dataValid() && app.state.transferFunctionsCurrent;
}

}  // namespace zephon

#endif  // ZEPHON_UI_APP_H_
