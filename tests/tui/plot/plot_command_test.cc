#include "tui/plot/plot_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "core/base/frequency_grid.h"
#include "core/responses/function_selection.h"
#include "support/design_access.h"
#include "support/graphics_check.h"
#include "support/scripted_app.h"
#include "support/scripted_backend.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/transfer_functions_command.h"

namespace zephon {
namespace {

// The sample read and computed, on the default 640 x 480 screen (AUTO SET).
struct SamplePlot {
  SamplePlot() {
    RebuildFrequencyGrid(s.app.settings.analysis, GridOf(s.app),
                         StoreOf(s.app).weighting);
    ReadStartupData(s.app, "");
    ComputeTransferFunctions(s.app);
  }
  // Runs the plot command on the keys; true when it ended by itself.
  bool Run(const std::string& keys) {
    s.backend.Type(keys);
    try {
      PlotSystemResponses(s.app);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  // Device pixel of a frequency and a value in a panel of the default
  // layout, by the mapping of the log axis from 20 Hz to 20 kHz.
  static int X(double f) {
    return static_cast<int>(std::lround(184 + std::log10(f / 20.0) / 3.0 * 447));
  }
  static int Y(double v, double low, double high, int top, int bottom) {
    return static_cast<int>(
        std::lround(bottom - (v - low) / (high - low) * (bottom - top)));
  }
  // Pixels of a colour inside a rectangle.
  int Count(int colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) n += s.app.graphics.GetPixel(x, y) == colour;
    }
    return n;
  }
  ScriptedApp s;
};

TEST(PlotCommand, TotalSplIsDrawnWhereTheMappingPutsItsValues) {
  SamplePlot p;
  const int n = DescriptionOf(p.s.app).counts.branches;
  ASSERT_EQ(n, 2);
  const std::string choose = {SelectionLetter(4 * n + 1), '\r'};
  ASSERT_TRUE(p.Run(choose + " " + "\x1b"));
  const GraphicsDevice& g = p.s.app.graphics;
  const ResponseStore& store = StoreOf(p.s.app);
  const int point = DescriptionOf(p.s.app).firstActivePoint;
  const int count = p.s.app.settings.analysis.pointCount;
  int upper = 0, lower = 0;
  // Every point but the last starts a segment, whose first pixel it is.
  for (int i = 1; i < count; ++i) {
    const double f = GridOf(p.s.app).frequency[i];
    const int x = SamplePlot::X(f);
    const int yUpper = SamplePlot::Y(store.totalSpl[i][point], 75, 100, 8, 258);
    if (yUpper >= 8 && yUpper <= 258) {
      EXPECT_EQ(g.GetPixel(x, yUpper), 10) << "SPL at point " << i;
      ++upper;
    }
    const int yLower = SamplePlot::Y(store.totalSplPhase[i][point], -180, 180, 282, 462);
    EXPECT_EQ(g.GetPixel(x, yLower), 10) << "phase at point " << i;
    ++lower;
  }
  EXPECT_GT(upper, count / 2);
  EXPECT_GT(lower, count / 2);
  // The legend: the headings in the curve colour, a solid sample line.
  EXPECT_TRUE(TextAt(g, 0, 0, "Total      ", 10));
  EXPECT_TRUE(TextAt(g, 0, 8, "SPL in dB  ", 10));
  EXPECT_EQ(p.Count(10, 0, 18, 86, 18), 87);
  EXPECT_EQ(g.GetPixel(87, 18), 0);
  // No second legend entry.
  EXPECT_EQ(p.Count(10, 0, 24, 120, 47), 0);
}

TEST(PlotCommand, APowerCurveLeavesThePhasePanelEmpty) {
  SamplePlot p;
  const std::string choose = {SelectionLetter(4 * 2 + 2), '\r'};
  ASSERT_TRUE(p.Run(choose + " " + "\x1b"));
  EXPECT_GT(p.Count(10, 185, 9, 630, 257), 20);
  EXPECT_EQ(p.Count(10, 184, 282, 631, 462), 0);
  EXPECT_TRUE(TextAt(p.s.app.graphics, 0, 0, "Total Power", 10));
}

TEST(PlotCommand, WithAnImpedanceChosenOnlyImpedanceCurvesAreDrawn) {
  SamplePlot p;
  // Total SPL, then the input impedance: one curve, on ohms axes, first in
  // the legend.
  const std::string choose = {SelectionLetter(9), SelectionLetter(11), '\r'};
  ASSERT_TRUE(p.Run(choose + " " + "\x1b"));
  const GraphicsDevice& g = p.s.app.graphics;
  EXPECT_TRUE(TextAt(g, 0, 0, "Input      ", 10));
  EXPECT_TRUE(TextAt(g, 0, 8, "Impedance  ", 10));
  EXPECT_EQ(p.Count(14, 0, 0, 639, 479), 0);  // no second curve colour anywhere
  EXPECT_TRUE(TextAt(g, 176 - 63, 8 - 4, "     50\xEA"));
  EXPECT_TRUE(TextAt(g, 176 - 63, 282 - 4, "     90\xF8"));
}

TEST(PlotCommand, ThePrintPromptWaitsAndPPrintsEachTime) {
  SamplePlot p;
  char name[] = "/tmp/zephon-plot-XXXXXX";
  const std::string directory = mkdtemp(name);
  setenv("ZEPHON_PRINTER", (directory + "/plot.png").c_str(), 1);
  const std::string choose = {SelectionLetter(9), '\r'};
  EXPECT_FALSE(p.Run(choose));
  const GraphicsDevice& g = p.s.app.graphics;
  EXPECT_TRUE(TextAt(g, 0, 479 - 31, "TO PRINT SCREEN"));
  EXPECT_TRUE(TextAt(g, 0, 479 - 23, "PRESS THE P KEY"));
  EXPECT_TRUE(TextAt(g, 0, 479 - 15, "or any other   "));
  EXPECT_TRUE(TextAt(g, 0, 479 - 7, "to continue    "));
  // 'P' and 'Y' print, and the prompt is back. (The dump reads and drops
  // every key typed ahead, so the next round starts afresh.)
  EXPECT_FALSE(p.Run(choose + "pY"));
  EXPECT_TRUE(TextAt(g, 0, 479 - 31, "TO PRINT SCREEN"));
  EXPECT_FALSE(p.Run(choose + "PY"));
  ASSERT_TRUE(p.Run(choose + "x" + "\x1b"));
  for (int job = 1; job <= 3; ++job) {
    const std::string file = directory + "/plot-" + std::to_string(job) + ".png";
    EXPECT_EQ(access(file.c_str(), F_OK) == 0, job <= 2) << file;
    unlink(file.c_str());
  }
  unsetenv("ZEPHON_PRINTER");
  rmdir(directory.c_str());
}

TEST(PlotCommand, GraphicsModeChoicesGiveTheirScreensAndColours) {
  struct Case {
    int choice, width, height;
    int colour1, colour3;
  };
  const Case cases[] = {
      {1, 640, 480, 10, 11},  {2, 640, 200, 1, 1},    {3, 640, 200, 1, 1},
      {4, 640, 480, 1, 1},    {5, 640, 200, 10, 11},  {6, 640, 350, 10, 11},
      {7, 640, 200, 10, 11},  {8, 640, 350, 10, 12},  {9, 640, 350, 1, 1},
      {10, 720, 348, 1, 1},   {11, 640, 200, 10, 11}, {12, 640, 350, 10, 11},
      {13, 640, 480, 10, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ScriptedApp s;
    s.app.settings.plot.graphicsMode = static_cast<uint8_t>(c.choice);
    PlotSession session(s.app.graphics);
    ASSERT_TRUE(InitPlotGraphics(s.app, session));
    EXPECT_EQ(s.app.graphics.Width(), c.width);
    EXPECT_EQ(s.app.graphics.Height(), c.height);
    EXPECT_EQ(session.layout.curveColours[1], c.colour1);
    EXPECT_EQ(session.layout.curveColours[3], c.colour3);
    EXPECT_EQ(session.layout.panels[1].right, c.width == 720 ? 711 : 631);
  }
  ScriptedApp s;
  s.app.settings.plot.graphicsMode = 8;
  PlotSession session(s.app.graphics);
  ASSERT_TRUE(InitPlotGraphics(s.app, session));
  EXPECT_EQ(s.app.graphics.PaletteEntry(1), 10);
  EXPECT_EQ(s.app.graphics.PaletteEntry(2), 14);
  EXPECT_EQ(s.app.graphics.PaletteEntry(3), 12);
  // The third curve's colour 12 lands as the index that shows light red.
  SetUpPlotWorlds(session.layer, session.layout);
  ExtractedSeries series;
  for (int curve = 1; curve <= 3; ++curve) DrawLegendEntry(s.app, session, series, {});
  EXPECT_EQ(s.app.graphics.GetPixel(0, 48 + 18), 3);
}

TEST(PlotCommand, AnUnknownGraphicsModeIsReportedAfterAKey) {
  ScriptedApp s;
  s.app.settings.plot.graphicsMode = 14;
  s.backend.Type(" ");
  PlotSystemResponses(s.app);
  EXPECT_EQ(s.Row(7, 3, 45), "Graphics error: graphics mode 14 not known.");
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_FALSE(s.app.graphics.InGraphics());
}

// Legend entries for a sequence of curves, the second one experimental.
struct LegendRun {
  explicit LegendRun(bool labels) {
    s.app.settings.plot.plotLabels = labels;
    InitPlotGraphics(s.app, session);
    SetUpPlotWorlds(session.layer, session.layout);
    for (int curve = 1; curve <= 3; ++curve) {
      ExtractedSeries series;
      series.isExperimental = curve == 2;
      const FunctionHeadings headings{"Curve " + std::to_string(curve), "Heading", ""};
      DrawLegendEntry(s.app, session, series, headings);
      colours.push_back(session.layer.table.drawColour);
      patterns.push_back(session.layer.table.pattern);
    }
  }
  int Count(int colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) n += s.app.graphics.GetPixel(x, y) == colour;
    }
    return n;
  }
  ScriptedApp s;
  PlotSession session{s.app.graphics};
  std::vector<int> colours;
  std::vector<int> patterns;
};

TEST(PlotCommand, AnExperimentalCurveHoldsTheSequenceOnlyWithLabels) {
  LegendRun labelled(true);
  EXPECT_EQ(labelled.colours, (std::vector<int>{10, 14, 14}));
  EXPECT_EQ(labelled.patterns[2], 0xF8F8);  // style 3, the second ordinary curve's
  const GraphicsDevice& g = labelled.s.app.graphics;
  EXPECT_TRUE(TextAt(g, 0, 24, "Curve 2", 14));
  // Seven 3 x 3 markers at (13r - 9, 43), r = 1..7, instead of a sample line.
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(labelled.Count(14, 13 * r - 10, 42, 13 * r - 8, 44), 9) << r;
  }
  EXPECT_EQ(labelled.Count(14, 0, 42, 100, 42), 7 * 3);
  EXPECT_TRUE(TextAt(g, 0, 48, "Curve 3", 14));
  EXPECT_GT(labelled.Count(14, 0, 66, 87, 66), 40);  // the dashed sample line
  EXPECT_LT(labelled.Count(14, 0, 66, 87, 66), 87);

  LegendRun unlabelled(false);
  EXPECT_EQ(unlabelled.colours, (std::vector<int>{10, 14, 11}));
  EXPECT_EQ(unlabelled.patterns[2], 0xCCCC);  // style 1, the third curve's
  EXPECT_EQ(unlabelled.Count(14, 0, 0, 120, 80), 0);
  EXPECT_EQ(unlabelled.Count(10, 0, 0, 120, 80), 0);
}

TEST(PlotCommand, ExperimentalSetsAreMarkersClippedToThePanel) {
  ScriptedApp s;
  PlotSession session(s.app.graphics);
  InitPlotGraphics(s.app, session);
  SetUpPlotWorlds(session.layer, session.layout);
  StoreOf(s.app).experimentalFrequency[3] = 20.0f;    // on the left edge
  StoreOf(s.app).experimentalFrequency[4] = 2000.0f;  // inside
  ExtractedSeries series;
  series.isExperimental = true;
  series.experimentalOffset = 2;
  series.pointCount = 2;
  series.value[1] = 87.5f;
  series.value[2] = 90.0f;
  session.layer.table.drawColour = 12;
  DrawCurve(s.app, session, kUpperPanel, series, 75, 100);
  // 87.5 dB is row 133, 90 dB row 108; 20 Hz is column 184, 2 kHz 482.
  int left = 0, inside = 0;
  for (int y = 132; y <= 134; ++y) {
    for (int x = 183; x <= 185; ++x) left += s.app.graphics.GetPixel(x, y) == 12;
  }
  for (int y = 107; y <= 109; ++y) {
    for (int x = 481; x <= 483; ++x) inside += s.app.graphics.GetPixel(x, y) == 12;
  }
  EXPECT_EQ(left, 6);  // column 183 lies outside the panel
  EXPECT_EQ(inside, 9);
  EXPECT_EQ(session.layer.table.currentWindow, 1);
}

}  // namespace
}  // namespace zephon
