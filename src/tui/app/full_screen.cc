#include "tui/app/full_screen.h"

#include <cstdio>
#include <exception>
#include <string>

#include "tui/app/program.h"
#include "tui/platform/console.h"
#include "tui/platform/terminal_backend.h"
#include "tui/ui/app.h"

namespace zephon {
namespace {

constexpr int kTerminalError = 1;
constexpr int kProgramFailure = 1;

}  // namespace

int RunFullScreen(const std::string& dataFileName) {
  if (const std::string problem = CheckTerminal(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kTerminalError;
  }
  ProgramOutcome outcome;
  bool failed = false;
  std::string failure;
  {
    TerminalBackend backend;
    Console console(backend);
    App app(console);
    app.state.colourDisplay = backend.ColourAvailable();
    app.graphicsDisplay = MakeTerminalGraphicsDisplay(backend);
    // What ends the program unexpectedly is told once the terminal is the
    // shell's again: written now, it would vanish with the screen.
    try {
      outcome = RunProgram(app, dataFileName);
    } catch (const std::exception& error) {
      failed = true;
      failure = error.what();
    }
  }  // the terminal is given back here
  if (failed) {
    std::fprintf(stderr, "zephon: %s\n", failure.c_str());
    return kProgramFailure;
  }
  if (outcome.exited) {
    std::printf("\n END OF EXECUTION\n");
  }
  for (const std::string& message : outcome.messages)
    std::fprintf(stderr, "%s\n", message.c_str());
  return outcome.exitCode;
}

}  // namespace zephon
