#include "tui/app/full_screen.h"

#include <cstdio>

#include "tui/app/program.h"
#include "tui/platform/console.h"
#include "tui/platform/terminal_backend.h"
#include "tui/ui/app.h"

namespace zephon {
namespace {

constexpr int kTerminalError = 1;

}  // namespace

int RunFullScreen(const std::string& dataFileName) {
  if (const std::string problem = CheckTerminal(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kTerminalError;
  }
  ProgramOutcome outcome;
  {
    TerminalBackend backend;
    Console console(backend);
    App app(console);
    app.state.colourDisplay = backend.ColourAvailable();
    app.graphicsDisplay = MakeTerminalGraphicsDisplay(backend);
    outcome = RunProgram(app, dataFileName);
  }  // the terminal is given back here
  if (outcome.exited) {
    std::printf("\n END OF EXECUTION\n");
  }
  for (const std::string& message : outcome.messages)
    std::fprintf(stderr, "%s\n", message.c_str());
  return outcome.exitCode;
}

}  // namespace zephon
