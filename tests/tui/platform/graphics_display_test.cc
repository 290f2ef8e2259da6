#include "tui/platform/graphics_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/scripted_backend.h"

namespace zephon {
namespace {

// Reads what the child writes on the terminal until it has been quiet for
// the given time (or has gone).
std::string DrainUntilQuiet(int master, int quietMilliseconds) {
  std::string output;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, quietMilliseconds) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  return output;
}

void IgnoreSignal(int) {}

TEST(PlotViewChoice, TheSettingChoosesElseSixelWhenTheTerminalSaidSoElseText) {
  const struct {
    const char* setting;
    bool sixel;
    PlotView view;
  } cases[] = {
      {nullptr, true, PlotView::kSixel},    {nullptr, false, PlotView::kText},
      {"", false, PlotView::kText},         {"sixel", false, PlotView::kSixel},
      {"text", true, PlotView::kText},      {"blocks", true, PlotView::kBlocks},
      {"blocks", false, PlotView::kBlocks}, {"Blocks", true, PlotView::kSixel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoosePlotView(c.setting, c.sixel), c.view)
        << (c.setting != nullptr ? c.setting : "(unset)") << ", sixel " << c.sixel;
  }
}

struct SignalCase {
  int signalNumber;
  const char* name;
};

// A child on a terminal of its own shows a picture and is then ended by a
// signal; the terminal it leaves behind must be in the modes it found.
TEST(TerminalGraphicsDisplay, ASignalWhileThePictureShowsGivesTheTerminalBack) {
  for (const SignalCase& c :
       {SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"}}) {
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
    const std::string output = DrainUntilQuiet(master, 5000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    termios modes{};
    ASSERT_EQ(tcgetattr(master, &modes), 0);
    close(master);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << status;
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_NE(output.find("\x1b[?25l"), std::string::npos);    // the picture hid it
    EXPECT_EQ(output.substr(output.size() - 6), "\x1b[?25h");  // and shows it again
  }
}

// A resize while the picture waits for a key interrupts the read: that is no
// key (it used to count as Esc and left the plot), and the picture is drawn
// again for the new size, in the half-block view and in the text view.
TEST(TerminalGraphicsDisplay, AResizeIsNoKeyAndRedrawsThePicture) {
  struct ViewCase {
    const char* view;
    const char* drawn;  // a character only that view draws
  };
  for (const ViewCase& c : {ViewCase{"blocks", "\xE2\x96\x80"},  // upper half block
                            ViewCase{"text", "\xE2\xA0"}}) {     // Braille, top dots
    SCOPED_TRACE(c.view);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As the text console's library does: a resize handler that lets
      // system calls fail with EINTR.
      struct sigaction action {};
      action.sa_handler = IgnoreSignal;
      sigemptyset(&action.sa_mask);
      sigaction(SIGWINCH, &action, nullptr);
      setenv("ZEPHON_PLOT", c.view, 1);
      ScriptedBackend backend;
      GraphicsDevice device;
      device.Init(adapter::kVga, 2);
      device.Line(0, 0, 639, 0);
      std::unique_ptr<GraphicsDisplay> display = MakeTerminalGraphicsDisplay(backend);
      display->Show(device);
      const int key = display->ReadKeyByte();
      display->Leave();
      _exit(key);
    }
    const std::string picture = DrainUntilQuiet(master, 800);
    EXPECT_NE(picture.find("\x1b[2J"), std::string::npos);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 40;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    const std::string redrawn = DrainUntilQuiet(master, 500);
    EXPECT_NE(redrawn.find(c.drawn), std::string::npos);
    ASSERT_EQ(write(master, "p", 1), 1);
    DrainUntilQuiet(master, 5000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(master);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 'p');
  }
}

}  // namespace
}  // namespace zephon
