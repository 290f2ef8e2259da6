// The terminal given back in a real terminal (tmux, an interactive shell):
// after a signal the terminal is in the state a normal exit leaves, and a
// stop and continue during a plot shows the plot again, in every view.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/tmux_terminal.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

// Keypad mode, application cursor keys, the alternate screen, the cursor
// shown: what tmux knows of the terminal's state.
constexpr char kTerminalState[] =
    "#{keypad_flag} #{keypad_cursor_flag} #{alternate_on} #{cursor_flag}";

bool EndsWithin(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The state and the terminal modes (stty) after the program has gone.
std::string StateAfter(TmuxTerminal& terminal, const std::string& name) {
  const fs::path modes = terminal.Directory() / (name + ".stty");
  terminal.Type("stty -g >" + modes.string());
  terminal.Keys("Enter");
  for (int i = 0; i < 100 && FileText(modes).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return terminal.Display(kTerminalState) + " " + FileText(modes);
}

struct Ending {
  const char* name;
  int signalNumber;  // 0: the exit command N, Y
  bool inPlot;
};

TEST(TerminalRestoreSession, ASignalLeavesTheTerminalAsTheExitCommandDoes) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string normal;
  for (const Ending& ending :
       {Ending{"exit", 0, false}, Ending{"SIGINT", SIGINT, false},
        Ending{"SIGTERM", SIGTERM, false}, Ending{"SIGHUP", SIGHUP, false},
        Ending{"SIGTERM in a plot", SIGTERM, true}}) {
    SCOPED_TRACE(ending.name);
    TmuxTerminal terminal(80, 25);
    const std::string before = StateAfter(terminal, "before");
    terminal.StartZephon();
    ASSERT_TRUE(terminal.WaitFor("Press any key to continue....")) << terminal.Text();
    terminal.Keys("x");
    ASSERT_TRUE(terminal.WaitFor("Select command letter :")) << terminal.Text();
    EXPECT_EQ(terminal.Display("#{keypad_flag} #{keypad_cursor_flag} #{alternate_on}"),
              "1 1 1")
        << "the program's own";
    if (ending.inPlot) {
      terminal.Keys("B");
      ASSERT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
      terminal.Keys("I Enter");
      ASSERT_TRUE(terminal.WaitFor("PRESS THE P KEY")) << terminal.Text();
    }
    const pid_t pid = terminal.ProgramPid();
    ASSERT_GT(pid, 0);
    if (ending.signalNumber == 0) {
      terminal.Keys("N Y");
    } else {
      ASSERT_EQ(kill(pid, ending.signalNumber), 0);
    }
    ASSERT_TRUE(EndsWithin(pid, 20));
    const std::string after = StateAfter(terminal, "after");
    EXPECT_EQ(after, before) << "the terminal as the shell had it";
    if (ending.signalNumber == 0) normal = after;
    EXPECT_EQ(after, normal);
  }
}

struct ViewCase {
  const char* view;
  const char* drawn;  // what only that view writes
};

TEST(TerminalRestoreSession, AStopAndContinueDuringAPlotShowsThePlotAgain) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const ViewCase& c :
       {ViewCase{"text", "PRESS THE P KEY"}, ViewCase{"blocks", "\u2580"},
        ViewCase{"sixel", "\x1bP0;0;0q"}}) {
    SCOPED_TRACE(c.view);
    TmuxTerminal terminal(100, 40);
    const fs::path output = terminal.Directory() / "output";
    terminal.StartZephon(std::string("ZEPHON_PLOT=") + c.view);
    ASSERT_TRUE(terminal.OpenFunctionSelection());
    terminal.RecordOutput(output);
    terminal.Keys("I Enter");
    ASSERT_TRUE(terminal.WaitFor("Select functions", false)) << terminal.Text();
    for (int i = 0; i < 100 && FileText(output).find(c.drawn) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(FileText(output).find(c.drawn), std::string::npos);

    terminal.Keys("C-z");
    ASSERT_TRUE(terminal.WaitFor("Stopped")) << terminal.Text();
    EXPECT_EQ(terminal.Display(kTerminalState), "0 0 0 1") << "given back to the shell";
    const size_t stoppedAt = FileText(output).size();
    terminal.Type("fg");
    terminal.Keys("Enter");
    for (int i = 0;
         i < 100 && FileText(output).find(c.drawn, stoppedAt) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(FileText(output).find(c.drawn, stoppedAt), std::string::npos)
        << "the plot is drawn again";
    EXPECT_TRUE(terminal.WaitFor("Select functions", false)) << terminal.Text();
    // Still the plot: a key goes back to the selection screen.
    terminal.Keys("x");
    EXPECT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
    terminal.Keys("Escape");
    EXPECT_TRUE(terminal.WaitFor("Select command letter :")) << terminal.Text();
  }
}

}  // namespace
}  // namespace zephon
