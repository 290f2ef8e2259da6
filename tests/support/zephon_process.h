// Runs the zephon program as a user's script runs it: a child process with
// no terminal, standard input from a file (/dev/null unless told), standard
// output and error caught in files, and its own settings directory.
#ifndef ZEPHON_TESTS_SUPPORT_ZEPHON_PROCESS_H_
#define ZEPHON_TESTS_SUPPORT_ZEPHON_PROCESS_H_

#include <functional>
#include <string>
#include <vector>

namespace zephon {

struct ProcessResult {
  int status = -1;         // the exit status, -1 when a signal ended the program
  int signal = 0;          // the signal that ended it, 0 when it exited
  std::string out;         // standard output
  std::string err;         // standard error
  long peakKilobytes = 0;  // the most memory the program held (resident)
  // The lines of err, each without its line end.
  std::vector<std::string> ErrLines() const;
};

struct ProcessSetup {
  std::string configDirectory;   // ZEPHON_CONFIG_DIR; empty: a fresh empty one
  std::string workingDirectory;  // empty: the test's own
  std::string stdinPath = "/dev/null";
  // Standard output into a pipe whose reading end is closed at once, as
  // `zephon ... | head -0` does.
  bool stdoutClosedPipe = false;
  std::string stdoutPath;  // when set, standard output goes to this file
  // When set, run once while the program runs, as soon as its standard
  // error holds whenErrHolds: a change made to a file during a run.
  std::string whenErrHolds;
  std::function<void()> meanwhile;
  // When not 0 and the tests run as root, the program runs as this user
  // and group: root may write where users may not.
  unsigned user = 0;
  // When set, a program still running after this many seconds is killed
  // (the result then has signal SIGKILL).
  int timeoutSeconds = 0;
};

// Runs build/zephon with args (the program name not included).
ProcessResult RunZephon(const std::vector<std::string>& args,
                        const ProcessSetup& setup = {});

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_ZEPHON_PROCESS_H_
