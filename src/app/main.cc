// zephon [FILE]: reads FILE, or the built-in sample DEMO.DAT, and runs the
// main menu on the terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "platform/console.h"
#include "platform/terminal_backend.h"
#include "ui/app.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kTerminalError = 1;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "-h") == 0 ||
                                 std::strcmp(argv[1], "--help") == 0))) {
    // Help and misuse share the text: --help prints to standard output and returns 0, while two
    // arguments, as in `zephon A B`, print to stderr and return 2.
    std::fprintf(argc > 2 ? stderr : stdout,
                 "usage: zephon [FILE]\n"
                 "Reads the data file FILE (without one, the built-in sample DEMO.DAT)\n"
                 "and runs ZEPHON in this terminal, which needs at least 80 x 25.\n");
    return argc > 2 ? kUsageError : 0;
  }
  const std::string dataFileName = argc == 2 ? argv[1] : "";
  // Checked before the backend exists, so the message goes to a terminal that is still in its
  // ordinary state.
  if (const std::string problem = zephon::CheckTerminal(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kTerminalError;
  }
  // Declared outside the block so that it outlives app, console and backend; its messages are
  // printed once their destructors have run and would otherwise land on the program's own screen.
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
