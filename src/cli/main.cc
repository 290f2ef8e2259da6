// zephon [FILE]: the full-screen program on FILE, or the built-in sample.
// zephon COMMAND ...: a command that runs without a terminal (zephon --help).
#include <string>

#include "cli/command_line.h"
#include "tui/app/full_screen.h"

int main(int argc, char** argv) {
  if (zephon::IsCommandLineCall(argc, argv)) return zephon::RunCommandLine(argc, argv);
  return zephon::RunFullScreen(argc == 2 ? argv[1] : "");
}
