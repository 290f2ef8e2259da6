// Command B in a real pseudo-terminal (tmux), in the half-block view: the
// picture takes the terminal, prints to a picture file, and the text screen
// comes back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_reader.h"
#include "support/tmux_terminal.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status = nullptr) {
  return ShellOutput(command, status);
}

// Owns a private tmux server with one 100 x 40 window for the life of the object. The socket, the
// configuration folder and the printed pictures share one folder named after the process id, so
// test processes running at the same time stay apart.
class PlotTerminal {
 public:
  PlotTerminal() {
    dir_ = fs::path("/tmp") / ("zephon-plot-session-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left: an old plot-1.png would
    // satisfy WaitForFile before anything was printed.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    // The UTF-8 locale lets the half blocks come through a capture, and /dev/null as the
    // configuration keeps the user's own tmux settings out.
    tmux_ = "LC_ALL=C.UTF-8 tmux -f /dev/null -S '" + (dir_ / "tmux").string() + "'";
    // The paths are in single quotes because the whole line goes between double quotes below. The
    // sleep keeps the window open once the program has ended, so its last screen can still be
    // captured for a failure message.
    const std::string line = "ZEPHON_CONFIG_DIR='" + (dir_ / "config").string() +
                             "' ZEPHON_PLOT=blocks ZEPHON_PRINTER='" +
                             (dir_ / "plot.png").string() + "' '" + ZEPHON_BINARY_DIR +
                             "/zephon'; exec sleep 300";
    Shell("TERM=xterm-256color " + tmux_ + " new-session -d -s plot -x 100 -y 40 \"" +
          line + "\" 2>&1");
  }
  // The server goes first, since its socket lies in the folder removed next.
  ~PlotTerminal() {
    Shell(tmux_ + " kill-server >/dev/null 2>&1");
    fs::remove_all(dir_);
  }
  std::vector<std::string> Rows() const {
    std::istringstream text(Shell(tmux_ + " capture-pane -p -t plot 2>/dev/null"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    return rows;
  }
  // The newline after each row keeps a search from matching across two rows.
  std::string Text() const {
    std::string text;
    for (const std::string& row : Rows()) text += row + "\n";
    return text;
  }
  // With present false it waits for the text to vanish; an empty capture counts as vanished too.
  bool WaitFor(const std::string& text, bool present = true) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if ((Text().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool WaitForFile(const fs::path& file) const {
    for (int i = 0; i < 300 && !fs::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return fs::exists(file);
  }
  // The keys go to the shell unquoted, so "I Enter" becomes two arguments: the letter I, then the
  // Enter key.
  void Keys(const std::string& keys) const {
    Shell(tmux_ + " send-keys -t plot " + keys + " >/dev/null 2>&1");
  }
  fs::path Directory() const { return dir_; }

 private:
  fs::path dir_;
  std::string tmux_;
};

TEST(PlotSession, ThePictureTakesTheTerminalPrintsAndGivesTheTextScreenBack) {
  int status = 0;
  Shell("command -v tmux >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "tmux is not installed";
  PlotTerminal terminal;
  ASSERT_TRUE(terminal.WaitFor("Press any key to continue....")) << terminal.Text();
  terminal.Keys("x");
  ASSERT_TRUE(terminal.WaitFor("Select command letter :")) << terminal.Text();
  const std::vector<std::string> menu = terminal.Rows();

  terminal.Keys("B");
  ASSERT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
  terminal.Keys("I Enter");  // total SPL
  const std::string upperHalf = "\u2580";
  ASSERT_TRUE(terminal.WaitFor(upperHalf)) << terminal.Text();
  EXPECT_EQ(terminal.Text().find("Select functions"), std::string::npos);

  terminal.Keys("p");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  terminal.Keys("Y");
  // The print number goes before the extension: plot.png in ZEPHON_PRINTER gives plot-1.png for
  // the first print.
  const fs::path picture = terminal.Directory() / "plot-1.png";
  ASSERT_TRUE(terminal.WaitForFile(picture));
  // The file appears before the program has finished writing it; on a loaded
  // machine that takes a while, so read it again until it is whole.
  PngPage page;
  bool whole = false;
  for (int i = 0; i < 100 && !whole; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    whole = ReadPngPage(picture.string(), page);
  }
  ASSERT_TRUE(whole);
  int dots = 0;
  for (bool dot : page.dots) dots += dot;
  EXPECT_GT(dots, 10000) << "the frame, the labels and the curve";

  terminal.Keys("x");  // back to the selection screen, as text
  ASSERT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
  // The selection text can appear while parts of the picture still stand, so this waits until the
  // last half block is gone.
  EXPECT_TRUE(terminal.WaitFor(upperHalf, false)) << terminal.Text();
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.WaitFor("Select command letter :")) << terminal.Text();
  std::vector<std::string> after = terminal.Rows();
  // Equal sizes keep after[row] in range in the loop below.
  ASSERT_EQ(after.size(), menu.size());
  for (size_t row = 4; row < menu.size(); ++row) {  // below the clock
    EXPECT_EQ(after[row], menu[row]) << "row " << row + 1;
  }
}

}  // namespace
}  // namespace zephon
