#include "tui/plot/panel_frame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/graphics_check.h"
#include "tui/platform/cp437.h"
#include "tui/platform/terminal_colours.h"
#include "tui/platform/text_plot.h"
#include "tui/plot/plot_session.h"

namespace zephon {
namespace {

struct Label {
  std::string text;
  int left;  // the left edge the label's centring (or the right edge) gives
};

// The default labels 20 ... 20K: centred on nearest(184 + log10(f / 20) / 3
// x 447), 20K against the right screen edge (631 is less than 16 pixels
// from 639).
const std::vector<Label> kDefaultLabels = {
    {"20", 184 - 8},   {"50", 243 - 8},  {"100", 288 - 12}, {"200", 333 - 12},
    {"500", 392 - 12}, {"1K", 437 - 8},  {"2K", 482 - 8},   {"5K", 541 - 8},
    {"10K", 586 - 12}, {"20K", 639 - 23}};

struct Screen {
  explicit Screen(int adapterCode, int mode) {
    device.Init(adapterCode, mode);
    layout = *LayoutForResolution(device.Width(), device.Height());
    SetUpPlotWorlds(session.layer, layout);
  }
  // The frame pair of a sound-pressure plot.
  void DrawSplFrames() {
    const FrameSettings frame{layout, plot, scale, name};
    DrawPanelFrame(session.layer, frame, kSoundPressurePanel, plot.dbMin, plot.dbMax);
    DrawPanelFrame(session.layer, frame, kSoundPressurePhasePanel, plot.dbPhaseMin,
                   plot.dbPhaseMax);
  }
  bool Set(int x, int y) const { return device.GetPixel(x, y) != 0; }
  // True when pixels x = first..last of row y are all set.
  bool Run(int y, int first, int last) const {
    for (int x = first; x <= last; ++x) {
      if (!Set(x, y)) return false;
    }
    return true;
  }
  bool Column(int x, int first, int last) const {
    for (int y = first; y <= last; ++y) {
      if (!Set(x, y)) return false;
    }
    return true;
  }

  GraphicsDevice device;
  PlotLayout layout;
  PlotSession session{device};
  PlotSettings plot;
  std::string scale = "LOG";
  std::string name = "ZEPHON";
};

struct FrameCase {
  int adapterCode, mode;
  int labelTop;  // label row - 4: the labels are centred on it
  std::vector<int> upperMajor, upperMinor, lowerMajor, lowerMinor;
};

const FrameCase kFrameCases[] = {
    {adapter::kEga,
     1,
     216,
     {207, 167, 127, 87, 47, 7},
     {199, 191, 183, 175},
     {339, 285, 231},
     {333, 327, 321, 315, 309, 303, 297, 291}},
    {adapter::kVga,
     2,
     267,
     {258, 208, 158, 108, 58, 8},
     {248, 238, 228, 218},
     {462, 372, 282},
     {452, 442, 432, 422, 412, 402, 392, 382}},
};

TEST(PanelFrame, DefaultFramesCarryLabelsTicksAndTheNameMark) {
  for (const FrameCase& c : kFrameCases) {
    Screen s(c.adapterCode, c.mode);
    SCOPED_TRACE(std::to_string(s.device.Height()));
    s.DrawSplFrames();
    for (const Label& label : kDefaultLabels) {
      EXPECT_TRUE(TextAt(s.device, label.left, c.labelTop, label.text, 15)) << label.text;
    }
    const PanelRect upper = s.layout.panels[1], lower = s.layout.panels[2];
    // Major ticks 5 pixels long outside both vertical axes, minor ticks 3;
    // with major grid lines the fifth minor tick is left out (it is the
    // next major one).
    const auto checkTicks = [&s](const PanelRect& p, const std::vector<int>& major,
                                 const std::vector<int>& minor) {
      for (int y : major) {
        EXPECT_TRUE(s.Run(y, p.left - 5, p.left)) << y;
        EXPECT_FALSE(s.Set(p.left - 6, y)) << y;
        EXPECT_TRUE(s.Run(y, p.right, p.right + 5)) << y;
        EXPECT_FALSE(s.Set(p.right + 6, y)) << y;
      }
      for (int y : minor) {
        EXPECT_TRUE(s.Run(y, p.left - 3, p.left)) << y;
        EXPECT_FALSE(s.Set(p.left - 4, y)) << y;
        EXPECT_TRUE(s.Run(y, p.right, p.right + 3)) << y;
        EXPECT_FALSE(s.Set(p.right + 4, y)) << y;
      }
    };
    checkTicks(upper, c.upperMajor, c.upperMinor);
    checkTicks(lower, c.lowerMajor, c.lowerMinor);
    // Labels right-aligned 3 pixels left of the major ticks.
    EXPECT_TRUE(TextAt(s.device, 176 - 71, upper.bottom - 4, "     75dB"));
    EXPECT_TRUE(TextAt(s.device, 176 - 71, upper.top - 4, "    100dB"));
    EXPECT_TRUE(TextAt(s.device, 176 - 63, lower.top - 4, "    180\xF8"));
    EXPECT_TRUE(TextAt(s.device, 176 - 63, lower.bottom - 4, "   -180\xF8"));
    // Major grid dots every second pixel along the major tick rows.
    EXPECT_TRUE(s.Set(upper.left + 2, c.upperMajor[1]));
    EXPECT_FALSE(s.Set(upper.left + 3, c.upperMajor[1]));
    // The program name in a cleared box in the upper panel's top-right corner.
    EXPECT_TRUE(TextAt(s.device, upper.right - 4 - 48, upper.top + 2, "ZEPHON", 15));
  }
}

TEST(PanelFrame, FrequencyTicksPointToTheLabelsOrBecomeGridLines) {
  for (bool grid : {true, false}) {
    SCOPED_TRACE(grid);
    Screen s(adapter::kVga, 2);  // panels 8..258 and 282..462
    s.plot.freqGridLines = grid;
    s.DrawSplFrames();
    const int at1k = 437, at30 = 210, at150 = 314;
    if (grid) {
      EXPECT_TRUE(s.Column(at1k, 8, 263));
      EXPECT_FALSE(s.Set(at1k, 264));
      EXPECT_TRUE(s.Column(at1k, 277, 462));
      EXPECT_FALSE(s.Set(at1k, 276));
      EXPECT_TRUE(s.Column(at30, 8, 258));  // grid line without tick
      EXPECT_FALSE(s.Set(at30, 259));
      EXPECT_FALSE(s.Set(at30, 281));
      EXPECT_FALSE(s.Column(at150, 9, 257));  // dotted
      EXPECT_TRUE(s.Set(at150, 258));
    } else {
      EXPECT_TRUE(s.Column(at1k, 258, 263));
      EXPECT_FALSE(s.Set(at1k, 264));
      EXPECT_FALSE(s.Set(at1k, 257));
      EXPECT_TRUE(s.Column(at1k, 277, 282));
      EXPECT_FALSE(s.Set(at1k, 283));
      EXPECT_TRUE(s.Column(at30, 258, 261));
      EXPECT_FALSE(s.Set(at30, 262));
      EXPECT_TRUE(s.Column(at150, 279, 282));
      EXPECT_FALSE(s.Set(at150, 278));
    }
  }
}

TEST(PanelFrame, ZeroMajorCountsShowTheEndValuesOnly) {
  Screen s(adapter::kVga, 2);
  s.plot.dbMajorTicks = 0;
  s.plot.linFreqMajorTicks = 0;
  s.scale = "LIN";
  s.DrawSplFrames();
  EXPECT_TRUE(TextAt(s.device, 176 - 71, 9 - 4, "  100.0dB"));
  EXPECT_TRUE(TextAt(s.device, 176 - 71, 259 - 4, "   75.0dB"));
  EXPECT_FALSE(s.Set(180, 258));  // no ticks on the axis
  EXPECT_FALSE(s.Set(182, 248));
  EXPECT_FALSE(s.Set(186, 208));  // nor grid dots
  // The frequency limits at the panel edges and the caption between them.
  EXPECT_TRUE(TextAt(s.device, 184, 267, "0.0"));
  EXPECT_TRUE(TextAt(s.device, 631 - 87, 267, "    20000.0"));
  EXPECT_TRUE(TextAt(s.device, 407 - 56, 267, "FREQUENCY (Hz)"));
  EXPECT_FALSE(s.Set(273, 260));  // no frequency ticks
}

TEST(PanelFrame, LinearScaleLabelsTheMajorTicks) {
  Screen s(adapter::kVga, 2);
  s.scale = "LIN";
  s.plot.freqGridLines = false;
  s.DrawSplFrames();
  // X = nearest(184 + k x 447 / 5): 184, 273, 363, 452, 542, 631.
  const std::vector<Label> labels = {{"0", 184 - 4},    {"4K", 273 - 8},
                                     {"8K", 363 - 8},   {"12K", 452 - 12},
                                     {"16K", 542 - 12}, {"20K", 639 - 23}};
  for (const Label& label : labels) {
    EXPECT_TRUE(TextAt(s.device, label.left, 267, label.text)) << label.text;
  }
  EXPECT_TRUE(s.Column(273, 258, 263));  // major tick
  // Minor ticks every 447 / 25 pixels: 202 is nearest(184 + 17.88).
  EXPECT_TRUE(s.Column(202, 258, 261));
  EXPECT_FALSE(s.Set(202, 262));
}

// The frame pair in the text view: the grid dark grey and one dot a cell
// (the minor lines only from 100 columns), the border and ticks white, and
// the labels whole and apart.
std::string Cells(const TextPlotScreen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += EncodeUtf8(screen.At(c, row).character);
  return text;
}

int Dots(char32_t character) {
  return character < 0x2800 || character > 0x28FF
             ? 0
             : __builtin_popcount(static_cast<unsigned>(character - 0x2800));
}

TEST(PanelFrameTextView, TheGridIsSparseDarkGreyDotsBehindAWhiteFrame) {
  Screen s(adapter::kVga, 2);
  s.DrawSplFrames();
  // A solid curve along the 90 dB grid row (y 108), in light green.
  s.device.SetColour(10);
  s.device.Line(190, 108, 620, 108);
  const TextPlotScreen narrow = LayTextPlot(s.device, 80, 25);
  // The 1 kHz line (x 437: dot column 109, the right one of cell 54) is one
  // dot a cell, in dot row 1; the 30 Hz minor line (x 210, cell 26) is left
  // out; the left border (x 184, cell 23) is solid and white.
  for (int row : {1, 2, 7, 17, 22}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(narrow.At(54, row).character, U'\u2810');
    EXPECT_EQ(narrow.At(54, row).colour, kGridColour);
    EXPECT_EQ(narrow.At(26, row).character, U' ');
    EXPECT_EQ(narrow.At(23, row).character, U'\u2847');
    EXPECT_EQ(narrow.At(23, row).colour, 15);
  }
  // The 85 dB grid row (y 158, dot row 33: dot row 1 of cell row 8) is the
  // left dot of each cell; the curve on the 90 dB row keeps its colour.
  EXPECT_EQ(Cells(narrow, 8, 42, 4), "\u2802\u2802\u2802\u2802");
  EXPECT_EQ(narrow.At(42, 8).colour, kGridColour);
  EXPECT_EQ(Cells(narrow, 5, 42, 2), "\u2824\u2824");  // the curve over the grid dots
  EXPECT_EQ(narrow.At(42, 5).colour, 10);
  // Without colours the shapes alone tell them apart: a grid line is a
  // single dot a cell, every cell of the curve has two or more.
  for (int column = 0; column < 80; ++column) {
    if (narrow.At(column, 5).colour == 10) {
      EXPECT_GE(Dots(narrow.At(column, 5).character), 2) << column;
    }
  }
  // From 100 columns the minor lines show: 30 Hz is dot column 86 of 264,
  // the left one of cell 43.
  const TextPlotScreen wide = LayTextPlot(s.device, 132, 43);
  EXPECT_EQ(wide.At(43, 2).character, U'\u2802');
  EXPECT_EQ(wide.At(43, 2).colour, kGridColour);
  EXPECT_EQ(LayTextPlot(s.device, 99, 25).At(32, 1).character, U' ');  // 30 Hz at 99
}

TEST(PanelFrameTextView, LabelsStayWholeAndApart) {
  for (bool limits : {false, true}) {
    SCOPED_TRACE(limits);
    Screen s(adapter::kVga, 2);
    if (limits) s.plot.linFreqMajorTicks = 0;  // the caption and the limits too
    s.DrawSplFrames();
    const TextPlotScreen screen = LayTextPlot(s.device, 80, 25);
    // The frequency labels hold row 14 (pixel row 271), so the phase
    // panel's 180° (pixel row 282, also row 14) takes the next row rather
    // than touch "20" and read "180°20".
    EXPECT_EQ(Cells(screen, 14, 22, 2), "20");
    EXPECT_EQ(Cells(screen, 15, 18, 4), "180\u00B0");
    EXPECT_FALSE(screen.At(21, 14).text);
    if (limits) {
      // Centred on x 407: cells 44 to 57, in the next free row.
      EXPECT_EQ(Cells(screen, 15, 44, 14), "FREQUENCY (Hz)");
      EXPECT_TRUE(screen.At(44, 15).text);
      EXPECT_EQ(Cells(screen, 15, 23, 4), "20.0");
      EXPECT_EQ(Cells(screen, 15, 72, 7), "20000.0");
    }
  }
}

// The curves' colours as the text view sends them: none of them twice, none
// of the dim blues, none the grid's dark grey (90) or the frame's white (97).
TEST(PanelFrameTextView, TheCurvesHaveEightDistinctColours) {
  const char* const expected[] = {"\x1b[92m", "\x1b[93m",      "\x1b[96m",
                                  "\x1b[91m", "\x1b[38;5;75m", "\x1b[38;5;208m",
                                  "\x1b[95m", "\x1b[38;5;141m"};
  std::set<std::string> seen = {"\x1b[90m", "\x1b[97m"};
  for (int c = 1; c <= 8; ++c) {
    std::string sgr;
    AppendTextViewSgr(sgr, kColourCurves[c]);
    EXPECT_EQ(sgr, expected[c - 1]) << c;
    EXPECT_TRUE(seen.insert(sgr).second) << c << " repeats a colour";
  }
  std::string grid, frame;
  AppendTextViewSgr(grid, kGridColour);
  AppendTextViewSgr(frame, 15);
  EXPECT_EQ(grid + frame, "\x1b[90m\x1b[97m");
}

TEST(LabelText, ScalesIntoItsPrefixRange) {
  struct Case {
    double x;
    int width, decimals;
    std::string text;
  };
  const Case cases[] = {
      {20, 3, 0, "20"},         {1000, 3, 0, "1K"},
      {20000, 3, 0, "20K"},     {0.5, 3, 0, "500m"},
      {999, 3, 0, "1K"},        {998.4, 3, 0, "998"},
      {0.999, 3, 0, "1"},       {0.998, 3, 0, "998m"},
      {0.000999, 3, 0, "1m"},   {0.0000015, 3, 1, "1.5\xE6"},
      {9.99e-7, 3, 0, "1\xE6"}, {9.0e-7, 3, 0, "0"},
      {2.0e6, 3, 0, "2M"},      {1.0e9, 3, 0, "1000000000"},
      {0, 3, 0, "0"},           {-50, 3, 0, "-50"},
      {1500, 3, 1, "1.5K"},     {12500, 7, 0, "13K"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelText(c.x, c.width, c.decimals), c.text) << c.x;
  }
}

TEST(PlotLayout, KnownResolutionsOnly) {
  const auto vga = LayoutForResolution(640, 480);
  ASSERT_TRUE(vga.has_value());
  EXPECT_EQ(vga->panels[1].bottom, 258);
  EXPECT_EQ(vga->panels[2].top, 282);
  EXPECT_EQ(vga->majorTickY, 5);
  const auto cga = LayoutForResolution(640, 200);
  ASSERT_TRUE(cga.has_value());
  EXPECT_EQ(cga->minorTickY, 2);
  EXPECT_EQ(cga->majorTickY, 3);
  EXPECT_EQ(LayoutForResolution(720, 350)->panels[1].right, 711);
  EXPECT_FALSE(LayoutForResolution(800, 600).has_value());
  EXPECT_FALSE(LayoutForResolution(320, 200).has_value());
}

}  // namespace
}  // namespace zephon
