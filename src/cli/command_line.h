// The command line: `zephon [FILE]` runs the full-screen program; `zephon
// COMMAND ...` runs one of check, analyse (analyze), optimise (optimize) and
// plot without a terminal; --help and --version answer at once.
#ifndef ZEPHON_CLI_COMMAND_LINE_H_
#define ZEPHON_CLI_COMMAND_LINE_H_

namespace zephon {

// True when the arguments are for the command line rather than a data file
// for the full-screen program: a command name, an option, a word that names
// neither a command nor an existing file, or more than one argument.
bool IsCommandLineCall(int argc, const char* const* argv);

// Parses the arguments and runs the command; returns the exit status (0
// success, 2 bad usage or data, 3 an optimisation that ended above its
// target). Every message goes to standard error in one line.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace zephon

#endif  // ZEPHON_CLI_COMMAND_LINE_H_
