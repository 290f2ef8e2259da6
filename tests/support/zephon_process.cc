/*
 * Runs the zephon binary once as a child process and collects its output, error text, exit status
 * or signal, and peak memory. Everything the run needs lies in a scratch directory unless the
 * setup names its own paths. The arguments and paths are prepared before the fork; the child then
 * only rewires its descriptors, changes identity and executes the program. The parent waits, with
 * a time limit or a mid-run callback if asked, and must read the output files before it deletes
 * the directory.
 */
#include "support/zephon_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zephon {
namespace {

// A file that cannot be opened reads as empty text.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Redirect(const std::string& path, int fd, int flags) {
  // If the open fails, the descriptor stays as inherited.
  const int opened = open(path.c_str(), flags, 0644);
  if (opened >= 0) {
    dup2(opened, fd);
    close(opened);
  }
}

}  // namespace

std::vector<std::string> ProcessResult::ErrLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ProcessResult RunZephon(const std::vector<std::string>& args, const ProcessSetup& setup) {
  char pattern[] = "/tmp/zephon-process-XXXXXX";
  const std::filesystem::path scratch = mkdtemp(pattern);
  const std::string outPath =
      setup.stdoutPath.empty() ? (scratch / "out").string() : setup.stdoutPath;
  const std::string errPath = (scratch / "err").string();
  std::string config = setup.configDirectory;
  if (config.empty()) {
    config = (scratch / "config").string();
    std::filesystem::create_directory(config);
  }
  std::string program = std::string(ZEPHON_BINARY_DIR) + "/zephon";
  // Only root can change to another user; otherwise the setting is ignored and the run keeps the
  // present identity.
  const bool asUser = setup.user != 0 && geteuid() == 0;
  if (asUser) {
    // The build folder may lie where the user cannot reach (a checkout in a
    // private temporary folder): the user runs a copy from the scratch
    // folder, opened to all.
    const std::string copy = (scratch / "zephon").string();
    std::filesystem::copy_file(program, copy);
    std::filesystem::permissions(scratch, std::filesystem::perms(0755));
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    program = copy;
  }
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, which must not change until execv; the closing
  // null is how execv finds the end.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int closedPipe[2] = {-1, -1};
  if (setup.stdoutClosedPipe && pipe(closedPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal
    if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0)
      _exit(127);
    Redirect(setup.stdinPath, 0, O_RDONLY);
    if (setup.stdoutClosedPipe) {
      // The parent closes its read end too, which leaves no reader: writing to standard output
      // then raises SIGPIPE or fails with EPIPE.
      close(closedPipe[0]);
      dup2(closedPipe[1], 1);
      close(closedPipe[1]);
    } else {
      Redirect(outPath, 1, O_WRONLY | O_CREAT | O_TRUNC);
    }
    Redirect(errPath, 2, O_WRONLY | O_CREAT | O_TRUNC);
    // The order matters: after setuid the process may no longer change its groups. The
    // redirections come earlier, so their files are opened with the original rights.
    if (asUser && (setgroups(0, nullptr) != 0 || setgid(setup.user) != 0 ||
                   setuid(setup.user) != 0))
      _exit(127);
    setenv("ZEPHON_CONFIG_DIR", config.c_str(), 1);
    unsetenv("ZEPHON_PRINTER");
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent; setup failures also report 127.
    _exit(127);
  }
  if (setup.stdoutClosedPipe) {
    close(closedPipe[0]);
    close(closedPipe[1]);
  }
  int status = 0;
  rusage usage{};
  if (setup.timeoutSeconds > 0 || setup.meanwhile) {
    const auto end =
        std::chrono::steady_clock::now() +
        std::chrono::seconds(setup.timeoutSeconds > 0 ? setup.timeoutSeconds : 3600);
    // Without a callback there is nothing left to do but wait. With one and no limit, the deadline
    // is an hour.
    bool done = !setup.meanwhile;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(child, SIGKILL);
        // The killed child must still be reaped; the result then carries SIGKILL as its signal.
        wait4(child, &status, 0, &usage);
        break;
      }
      // Runs the callback once, when the error file first holds the text; an empty text matches at
      // the first look.
      if (!done && Contents(errPath).find(setup.whenErrHolds) != std::string::npos) {
        setup.meanwhile();
        done = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } else {
    wait4(child, &status, 0, &usage);
  }
  ProcessResult result;
  // Linux gives ru_maxrss in kilobytes.
  result.peakKilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (setup.stdoutPath.empty()) result.out = Contents(outPath);
  result.err = Contents(errPath);
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return result;
}

}  // namespace zephon
