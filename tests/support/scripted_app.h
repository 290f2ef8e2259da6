// A whole program state on the scripted console, for screen tests: queue keys
// on `backend`, run a command on `app`, read `console` back.
#ifndef ZEPHON_TESTS_SUPPORT_SCRIPTED_APP_H_
#define ZEPHON_TESTS_SUPPORT_SCRIPTED_APP_H_

#include <string>

#include "core/base/settings.h"
#include "support/scripted_backend.h"
#include "tui/platform/console.h"
#include "tui/ui/app.h"

namespace zephon {

struct ScriptedApp {
  // The default settings and their grid, as at start-up.
  ScriptedApp() {
    ApplyDefaultSettings(app.settings, app.state);
    app.design.SetAnalysis(app.settings.analysis);
  }

  // Text of one screen row, columns first..last inclusive (1-based).
  std::string Row(int row, int first = 1, int last = kScreenColumns) const;

  ScriptedBackend backend;
  Console console{backend};
  App app{console};
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_SCRIPTED_APP_H_
