// The application object: it owns the program's state, the settings and the
// design (the description read, its grid and its responses), and reaches
// the console. Every
// command and menu takes it by reference; nothing else is program-wide.
#ifndef ZEPHON_UI_APP_H_
#define ZEPHON_UI_APP_H_

#include <memory>
#include <string>

#include "core/base/settings.h"
#include "core/engine/design.h"
#include "tui/platform/console.h"
#include "tui/platform/graphics_device.h"
#include "tui/platform/graphics_display.h"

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

struct App {
  explicit App(Console& c) : console(c) {}

  Console& console;
  ProgramState state;
  Settings settings;
  Design design;
  WorkArea workArea;
  StatusTexts status;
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
