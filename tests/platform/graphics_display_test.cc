#include "platform/graphics_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/scripted_backend.h"

namespace zephon {
namespace {

struct SignalCase {
  int signalNumber;
  const char* name;
};

// A child on a terminal of its own shows a picture and is then ended by a
// signal; the terminal it leaves behind must be in the modes it found.
TEST(TerminalGraphicsDisplay, ASignalWhileThePictureShowsGivesTheTerminalBack) {
  for (const SignalCase& c : {SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.name);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScriptedBackend backend;
      GraphicsDevice device;
      device.Init(adapter::kVga, 2);
      device.Line(0, 0, 639, 479);
      std::unique_ptr<GraphicsDisplay> display = MakeTerminalGraphicsDisplay(backend);
      display->Show(device);
      raise(c.signalNumber);
      _exit(3);  // not reached: the signal ends the child
    }
    // Drain what the child writes until it has gone, so it never blocks.
    std::string output;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    termios modes{};
    ASSERT_EQ(tcgetattr(master, &modes), 0);
    close(master);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << status;
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_NE(output.find("\x1b[?25l"), std::string::npos);  // the picture hid it
    EXPECT_EQ(output.substr(output.size() - 6), "\x1b[?25h");  // and shows it again
  }
}

}  // namespace
}  // namespace zephon
