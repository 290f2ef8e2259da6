// A terminal that goes away under the program without a hang-up signal (the
// pseudo-terminal is not the program's controlling terminal, so closing its
// other side sends nothing): the program must end, not spin on reads that
// fail at once for ever.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Reads what the program writes until the text has appeared or time is up.
bool ReadUntil(int master, const std::string& text, std::chrono::seconds limit) {
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return false;
}

// Waits for the child to end; true when it did within the limit.
bool EndsWithin(pid_t child, std::chrono::seconds limit, int& status) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TerminalGone, TheProgramEndsInsteadOfSpinning) {
  const std::string program = std::string(ZEPHON_BINARY_DIR) + "/zephon";
  const fs::path config = fs::temp_directory_path() /
                          ("zephon-hangup-" + std::to_string(getpid()));
  fs::create_directories(config);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    close(slave);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ZEPHON_CONFIG_DIR", config.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  ASSERT_TRUE(ReadUntil(master, "Press any key", std::chrono::seconds(30)));
  ASSERT_EQ(write(master, "x", 1), 1);
  ASSERT_TRUE(ReadUntil(master, "Select command letter", std::chrono::seconds(30)));
  close(master);
  int status = 0;
  const bool ended = EndsWithin(child, std::chrono::seconds(20), status);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  fs::remove_all(config);
  EXPECT_TRUE(ended) << "the program kept running after its terminal went away";
}

}  // namespace
