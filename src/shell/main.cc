// zephon [FILE]: reads FILE, or the built-in sample DEMO.DAT, and runs the
// main menu on the terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "platform/console.h"
#include "platform/terminal_backend.h"
#include "shell/app.h"
#include "shell/program.h"

namespace {

constexpr int kTerminalError = 1;

}  // namespace

int main(int argc, char** argv) {
  if (zephon::IsCommandLineCall(argc, argv)) return zephon::RunCommandLine(argc, argv);
  const std::string dataFileName = argc == 2 ? argv[1] : "";
  if (const std::string problem = zephon::CheckTerminal(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kTerminalError;
  }
  zephon::ProgramOutcome outcome;
  {
    zephon::TerminalBackend backend;
    zephon::Console console(backend);
    zephon::App app(console);
    app.state.colourDisplay = backend.ColourAvailable();
    app.graphicsDisplay = zephon::MakeTerminalGraphicsDisplay(backend);
    outcome = zephon::RunProgram(app, dataFileName);
  }  // the terminal is given back here
  if (outcome.exited) {
    std::printf("\n END OF EXECUTION\n");
  }
  for (const std::string& message : outcome.messages)
    std::fprintf(stderr, "%s\n", message.c_str());
  return outcome.exitCode;
}
