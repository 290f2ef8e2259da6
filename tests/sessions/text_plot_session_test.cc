// Command B in a real terminal without sixel (tmux): the text view puts the
// plot's texts as characters in the cells nearest their places and the
// curves as Braille dots where the plot's mapping puts them, prints the
// same picture as the graphics screen, and never waits for the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/base/frequency_grid.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "support/scripted_backend.h"
#include "support/tmux_terminal.h"
#include "tui/plot/plot_command.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/transfer_functions_command.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

// The default plot on the default 640 x 480 screen: the upper panel spans
// x 184..631, y 8..258 for 75..100 dB; the lower y 282..462 for -180..180
// degrees; the frequency labels are centred on row 271; 20 Hz to 20 kHz on
// a log axis.
int FrequencyX(double f) {
  return static_cast<int>(std::lround(184 + std::log10(f / 20.0) / 3.0 * 447));
}
int UpperY(double db) {
  return static_cast<int>(std::lround(258 - (db - 75.0) / 25.0 * 250));
}

// The cell that holds a device pixel, at columns x rows cells for 640 x 480.
int CellColumn(double x, int columns) {
  return static_cast<int>(std::floor((x + 0.5) * columns / 640));
}
int CellRow(double y, int rows) {
  return static_cast<int>(std::floor((y + 0.5) * rows / 480));
}

// The sample's responses, computed here as the program computes them.
struct Sample {
  Sample() {
    RebuildFrequencyGrid(s.app.settings.analysis, GridOf(s.app),
                         StoreOf(s.app).weighting);
    ReadStartupData(s.app, "");
    ComputeTransferFunctions(s.app);
  }
  ScriptedApp s;
};

std::string Cells(const std::vector<std::string>& rows, int row, int column, int length) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return "";
  // The rows hold Braille (three bytes a cell): count cells, not bytes.
  const std::string& text = rows[row];
  std::string out;
  int cell = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (cell >= column && cell < column + length) out += text.substr(i, n);
    ++cell;
    i += n;
  }
  return out;
}

bool IsBraille(const std::string& character) {
  return character.size() == 3 && static_cast<unsigned char>(character[0]) == 0xE2 &&
         (static_cast<unsigned char>(character[1]) & 0xFC) == 0xA0;
}

struct Size {
  int columns, rows;
};

// Starts zephon in the terminal and shows the text view of the plot of the
// functions `keys` (their letters); false when the plot did not come.
bool ShowTextPlot(TmuxTerminal& terminal, const std::string& environment,
                  const std::string& keys) {
  terminal.StartZephon("ZEPHON_PLOT=text " + environment);
  if (!terminal.OpenFunctionSelection()) return false;
  terminal.Keys(keys + " Enter");
  return terminal.WaitFor("PRESS THE P KEY");
}

TEST(TextPlotSession, TextsAndTheTotalCurveLieWhereTheMappingPutsThem) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Sample sample;
  for (const Size size : {Size{80, 25}, Size{132, 43}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    TmuxTerminal terminal(size.columns, size.rows);
    // The woofer, the tweeter and the total SPL.
    ASSERT_TRUE(ShowTextPlot(terminal, "", "A E I")) << terminal.Text();
    const std::vector<std::string> rows = terminal.Rows();
    const std::string screen = terminal.Text();

    // The magnitude labels end where their right-aligned pixels end
    // (x 176), in the row of their tick; the phase labels likewise, but
    // where 180° would share the frequency labels' row (at 25 rows) it
    // takes the row below, rather than read "180°20".
    const int labelEnd = static_cast<int>(std::lround(177.0 * size.columns / 640));
    const int phaseTop =
        CellRow(282, size.rows) + (CellRow(282, size.rows) == CellRow(271, size.rows));
    const struct {
      const char* text;
      int row;
    } axisLabels[] = {
        {"100dB", CellRow(8, size.rows)},     {"90dB", CellRow(108, size.rows)},
        {"75dB", CellRow(258, size.rows)},    {"180\u00B0", phaseTop},
        {"0\u00B0", CellRow(372, size.rows)}, {"-180\u00B0", CellRow(462, size.rows)}};
    for (const auto& label : axisLabels) {
      const int length = static_cast<int>(std::string(label.text).size()) -
                         (std::string(label.text).find("\u00B0") != std::string::npos);
      EXPECT_EQ(Cells(rows, label.row, labelEnd - length, length), label.text) << screen;
    }
    EXPECT_EQ(phaseTop, size.rows == 25 ? 15 : CellRow(282, size.rows));
    // The frequency labels are centred on their ticks between the panels,
    // 20K against the right edge.
    const struct {
      const char* text;
      double f;
    } frequencyLabels[] = {{"20", 20},     {"100", 100}, {"1K", 1000},
                           {"10K", 10000}, {"500", 500}, {"5K", 5000}};
    for (const auto& label : frequencyLabels) {
      const int length = static_cast<int>(std::string(label.text).size());
      const int column = static_cast<int>(
          std::lround(FrequencyX(label.f) * size.columns / 640.0 - length / 2.0));
      EXPECT_EQ(Cells(rows, CellRow(271, size.rows), column, length), label.text)
          << label.text << "\n"
          << screen;
    }
    EXPECT_EQ(Cells(rows, CellRow(271, size.rows), size.columns - 3, 3), "20K") << screen;
    // The legend at the left: each entry its two headings and its sample
    // line, one row each, the driver names first.
    EXPECT_EQ(Cells(rows, 0, 0, 6), "Woofer") << screen;
    EXPECT_EQ(Cells(rows, 3, 0, 7), "Tweeter") << screen;
    EXPECT_EQ(Cells(rows, 6, 0, 5), "Total") << screen;
    EXPECT_EQ(Cells(rows, 2, 0, 1), "\u2812") << "a solid sample line";
    // The prompt box at the bottom left.
    EXPECT_NE(Cells(rows, size.rows - 4, 0, 15).find("TO PRINT SCREEN"),
              std::string::npos)
        << screen;

    // The total SPL alone: its cells lie where the mapping puts its values,
    // in its colour (10, bright green).
    terminal.Keys("x");
    ASSERT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
    terminal.Keys("I Enter");
    ASSERT_TRUE(terminal.WaitFor("PRESS THE P KEY")) << terminal.Text();
    const auto cells = terminal.Cells();
    const ResponseStore& store = StoreOf(sample.s.app);
    const FrequencyGrid& grid = GridOf(sample.s.app);
    const int point = DescriptionOf(sample.s.app).firstActivePoint;
    const int count = sample.s.app.settings.analysis.pointCount;
    int checked = 0;
    for (double wanted : {100.0, 1000.0, 10000.0}) {
      int i = 1;
      for (int j = 1; j <= count; ++j) {
        if (std::fabs(std::log10(grid.frequency[j] / wanted)) <
            std::fabs(std::log10(grid.frequency[i] / wanted)))
          i = j;
      }
      const double db = store.totalSpl[i][point];
      ASSERT_GT(db, 75.0);
      ASSERT_LT(db, 100.0);
      const int column = CellColumn(FrequencyX(grid.frequency[i]), size.columns);
      const int row = CellRow(UpperY(db), size.rows);
      bool found = false;
      for (int r = row - 1; r <= row + 1; ++r) {
        if (r < 0 || r >= static_cast<int>(cells.size()) ||
            column >= static_cast<int>(cells[r].size()))
          continue;
        const PaneCell& cell = cells[r][column];
        found = found || (IsBraille(cell.character) && cell.foreground == 92);
      }
      EXPECT_TRUE(found) << grid.frequency[i] << " Hz, " << db << " dB: column " << column
                         << ", row " << row << "\n"
                         << terminal.Text();
      ++checked;
    }
    EXPECT_EQ(checked, 3);
    terminal.Keys("x");
    ASSERT_TRUE(terminal.WaitFor("Select functions")) << terminal.Text();
    terminal.Keys("Escape");
    ASSERT_TRUE(terminal.WaitFor("Select command letter :")) << terminal.Text();
  }
}

// Seven curves at 80 x 25: each legend entry (and its curve) in a colour
// of its own, none a dim blue; the grid dark grey, one dot a cell, only its
// major lines; the frame white.
TEST(TextPlotSession, SevenCurvesInSevenColoursOverAFaintSparseGrid) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxTerminal terminal(80, 25);
  ASSERT_TRUE(ShowTextPlot(terminal, "", "A B C E F G I")) << terminal.Text();
  const auto cells = terminal.Cells();
  const std::string screen = terminal.Text();
  const int colours[] = {92, 93, 96, 91, Colour256(75), Colour256(208), 95};
  for (int entry = 0; entry < 7; ++entry) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(cells[3 * entry][0].foreground, colours[entry]) << screen;
    EXPECT_EQ(cells[3 * entry + 1][0].foreground, colours[entry]) << screen;
  }
  // The 1 kHz grid line (cell 54) and the left border (cell 23) in rows
  // that no curve reaches (above 96 dB); no line at 30 Hz (cell 26).
  for (int row : {1, 2}) {
    EXPECT_EQ(cells[row][54].character, "\u2810") << screen;
    EXPECT_EQ(cells[row][54].foreground, 90);
    EXPECT_EQ(cells[row][23].character, "\u2847") << screen;
    EXPECT_EQ(cells[row][23].foreground, 97);
    EXPECT_EQ(cells[row][26].character, " ") << screen;
  }
}

// With NO_COLOR nothing is coloured, and the grid is still single dots, so
// that the curve does not look like it.
TEST(TextPlotSession, WithoutColoursTheGridIsSingleDotsAndTheCurveIsNot) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxTerminal terminal(80, 25);
  ASSERT_TRUE(ShowTextPlot(terminal, "NO_COLOR=1", "I")) << terminal.Text();
  const auto cells = terminal.Cells();
  for (const auto& row : cells) {
    for (const PaneCell& cell : row) EXPECT_EQ(cell.foreground, 39);
  }
  // Row 4 (91 to 93 dB): the grid lines' single dots, and the curve a run
  // of cells of two dots or more.
  const std::vector<std::string> rows = terminal.Rows();
  for (int column : {30, 49, 60})  // 50, 500 and 2000 Hz
    EXPECT_EQ(Cells(rows, 4, column, 1), "\u2802") << column << "\n" << terminal.Text();
  int curveCells = 0;
  for (int column = 24; column < 79; ++column) {
    const std::string c = Cells(rows, 4, column, 1);
    if (!IsBraille(c)) continue;
    const unsigned pattern = (static_cast<unsigned char>(c[1]) & 3) << 6 |
                             (static_cast<unsigned char>(c[2]) & 0x3F);
    if (__builtin_popcount(pattern) >= 2) ++curveCells;
  }
  EXPECT_GT(curveCells, 20) << terminal.Text();
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// P shows the dialog as text and Y prints: the picture is the graphics
// screen's, byte for byte the one the plot command prints without a view.
TEST(TextPlotSession, PrintingFromTheTextViewPrintsTheGraphicsScreen) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxTerminal terminal(80, 25);
  ASSERT_TRUE(ShowTextPlot(terminal, "", "I")) << terminal.Text();
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitFor("PRINTER READY")) << terminal.Text();
  EXPECT_TRUE(terminal.WaitFor("Hit Y to go on")) << terminal.Text();
  EXPECT_TRUE(terminal.WaitFor("PRESS THE P KEY", false)) << terminal.Text();
  terminal.Keys("Y");
  ASSERT_TRUE(terminal.WaitFor("PRESS THE P KEY")) << terminal.Text();
  const fs::path printed = terminal.Directory() / "plot-1.png";
  ASSERT_TRUE(fs::exists(printed));

  // The same plot and print, in this process, without any view.
  const fs::path own = terminal.Directory() / "own.png";
  setenv("ZEPHON_PRINTER", own.c_str(), 1);
  Sample sample;
  // The dump drops the keys typed ahead: the script ends at the prompt.
  sample.s.backend.Type("I\rPY");
  EXPECT_THROW(PlotSystemResponses(sample.s.app), ScriptExhausted);
  unsetenv("ZEPHON_PRINTER");
  const fs::path ownPrinted = terminal.Directory() / "own-1.png";
  ASSERT_TRUE(fs::exists(ownPrinted));
  EXPECT_EQ(FileBytes(printed), FileBytes(ownPrinted));
}

// The program on a pseudo-terminal of the test's own, 80 x 25, which
// answers the graphics query as the test says (or not at all).
class QueriedTerminal {
 public:
  QueriedTerminal() {
    config_ = fs::temp_directory_path() / ("zephon-query-" + std::to_string(getpid()));
    fs::create_directories(config_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("ZEPHON_CONFIG_DIR", config_.c_str(), 1);
      unsetenv("ZEPHON_PLOT");
      const std::string program = std::string(ZEPHON_BINARY_DIR) + "/zephon";
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~QueriedTerminal() {
    // Closed first: the program may be writing into a full terminal.
    if (master_ >= 0) close(master_);
    if (child_ > 0) {
      kill(child_, SIGTERM);
      int status = 0;
      waitpid(child_, &status, 0);
    }
    fs::remove_all(config_);
  }
  bool Started() const { return child_ > 0; }
  bool ReadUntil(const std::string& text, std::string& seen, int seconds = 30) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  bool Send(const std::string& bytes) const {
    return write(master_, bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
  }
  // From the title screen to the selection screen of command B.
  bool ToSelection(std::string& seen) const {
    return Send("x") && ReadUntil("Select command letter", seen) && Send("B") &&
           ReadUntil("Select functions", seen);
  }

 private:
  fs::path config_;
  int master_ = -1;
  pid_t child_ = -1;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

constexpr char kQuery[] = "\x1b[c";

// A terminal that never answers the graphics query: the program asks once,
// before the title screen waits, and the first plot comes in the text view
// without asking again (so without waiting for an answer).
TEST(TextPlotSession, ATerminalThatNeverAnswersIsAskedOnceAndThePlotDoesNotWait) {
  QueriedTerminal terminal;
  ASSERT_TRUE(terminal.Started());
  std::string startUp, plot;
  ASSERT_TRUE(terminal.ReadUntil("Press any key", startUp));
  EXPECT_EQ(Count(startUp, kQuery), 1u);
  EXPECT_LT(startUp.find(kQuery), startUp.find("Press any key"));
  ASSERT_TRUE(terminal.ToSelection(startUp));
  const auto keyTime = std::chrono::steady_clock::now();
  ASSERT_TRUE(terminal.Send("I\r"));
  ASSERT_TRUE(terminal.ReadUntil("to continue", plot));
  const auto shownAfter = std::chrono::steady_clock::now() - keyTime;
  EXPECT_EQ(Count(plot, kQuery), 0u) << "no second query";
  EXPECT_NE(plot.find("\xE2\xA0"), std::string::npos) << "Braille: the text view";
  std::printf(
      "first plot shown %lld ms after the key\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(shownAfter).count()));
}

// A terminal that answers that it shows sixel images gets the picture; the
// answer is no key on the title screen.
TEST(TextPlotSession, ATerminalThatAnswersSixelGetsThePicture) {
  QueriedTerminal terminal;
  ASSERT_TRUE(terminal.Started());
  std::string seen;
  ASSERT_TRUE(terminal.ReadUntil("Press any key", seen));
  ASSERT_TRUE(terminal.Send("\x1b[?62;4;22c"));
  EXPECT_FALSE(terminal.ReadUntil("Select command letter", seen, 1)) << "no key";
  ASSERT_TRUE(terminal.ToSelection(seen));
  ASSERT_TRUE(terminal.Send("I\r"));
  std::string plot;
  EXPECT_TRUE(terminal.ReadUntil("\x1bP0;0;0q", plot));
}

}  // namespace
}  // namespace zephon
