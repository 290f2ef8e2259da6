// The text view laid from a drawing record on cells of a given size: texts
// as characters at the nearest cell, moved rather than written over, never
// cut; lines as Braille dots in their pattern; groups at the text's pitch;
// cleared boxes wipe what lies under them.
#include "tui/platform/text_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/platform/cp437.h"

namespace zephon {
namespace {

struct Screen640x480 {
  Screen640x480() { device.Init(adapter::kVga, 2); }
  TextPlotScreen Lay(int columns = 80, int rows = 25) const {
    return LayTextPlot(device, columns, rows);
  }
  GraphicsDevice device;
};

std::string Row(const TextPlotScreen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += EncodeUtf8(screen.At(c, row).character);
  return text;
}

TEST(TextPlot, TextsLandInTheNearestCellByTheirJustification) {
  Screen640x480 s;
  s.device.SetColour(14);
  s.device.SetTextJustify(HorizontalJustify::kRight, VerticalJustify::kCentre);
  s.device.OutTextXY(176, 108, "   90dB");  // ends at pixel 176: cell 21 of 80
  s.device.SetTextJustify(HorizontalJustify::kCentre, VerticalJustify::kCentre);
  s.device.OutTextXY(320, 271, "1K");  // centred on pixel 320: cells 39, 40
  s.device.SetTextJustify(HorizontalJustify::kLeft, VerticalJustify::kTop);
  s.device.OutTextXY(636, 0, "ZEPHON");  // would run off the right edge
  const TextPlotScreen screen = s.Lay();
  EXPECT_EQ(Row(screen, 5, 18, 4), "90dB");  // pixel row 108 of 480 is row 5 of 25
  EXPECT_TRUE(screen.At(18, 5).text);
  EXPECT_FALSE(screen.At(17, 5).text) << "leading blanks take no cell";
  EXPECT_EQ(screen.At(18, 5).colour, 14);
  EXPECT_EQ(Row(screen, 14, 39, 2), "1K");
  EXPECT_EQ(Row(screen, 0, 74, 6), "ZEPHON");
  // At 250 x 80 the same texts keep one cell a character.
  const TextPlotScreen large = s.Lay(250, 80);
  EXPECT_EQ(Row(large, 18, 65, 4), "90dB");  // ends at round(177 x 250 / 640) = 69
  EXPECT_EQ(Row(large, 45, 124, 2), "1K");
}

TEST(TextPlot, ATextMovesToTheNearestFreeRowAndALabelWinsItsCells) {
  Screen640x480 s;
  s.device.Line(0, 100, 639, 100);
  s.device.OutTextXY(0, 96, "FIRST");
  s.device.OutTextXY(0, 98, "SECOND");  // the same cell row: the next free one
  s.device.OutTextXY(0, 96, "FIRST");   // drawn again on its own pixels: one text
  const TextPlotScreen screen = s.Lay();
  EXPECT_EQ(Row(screen, 5, 0, 5), "FIRST");
  EXPECT_EQ(Row(screen, 6, 0, 6), "SECOND");
  EXPECT_EQ(Row(screen, 4, 0, 6), std::string(6, ' '));
  // The line runs under the text in row 5, dots only beside it.
  EXPECT_EQ(EncodeUtf8(screen.At(10, 5).character), "\u2809");  // dots 1 and 4
  EXPECT_FALSE(screen.At(10, 5).text);
}

TEST(TextPlot, LinesAreDotsInTheirPatternAndColour) {
  Screen640x480 s;
  s.device.SetColour(10);
  s.device.Line(0, 0, 639, 0);  // solid: every dot of dot row 0
  s.device.SetLineStyle(LineStyle::kDotted);
  s.device.Line(0, 479, 639, 479);  // dotted 2 on, 2 off: cells alternate
  const TextPlotScreen screen = s.Lay();
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(EncodeUtf8(screen.At(c, 0).character), "\u2809") << c;  // dots 1 and 4
    EXPECT_EQ(screen.At(c, 0).colour, 10);
    EXPECT_EQ(EncodeUtf8(screen.At(c, 24).character), c % 2 == 0 ? "\u28C0" : " ") << c;
  }
}

TEST(TextPlot, AGroupKeepsTheTextPitchAndAClearedBoxWipesWhatItCovers) {
  Screen640x480 s;
  for (int entry = 0; entry < 3; ++entry) {
    const int top = 24 * entry;
    s.device.BeginGroup();
    s.device.OutTextXY(0, top, "Heading");
    s.device.OutTextXY(0, top + 8, "dB");
    s.device.RecordShape(MarkerItem(4, top + 19, 12));
    s.device.EndGroup();
  }
  s.device.OutTextXY(0, 450, "OLD TEXT");
  s.device.SetFillStyle(FillStyle::kEmpty, 0);
  s.device.Bar(0, 440, 119, 479);
  const TextPlotScreen screen = s.Lay();
  for (int entry = 0; entry < 3; ++entry) {
    EXPECT_EQ(Row(screen, 3 * entry, 0, 7), "Heading") << entry;
    EXPECT_EQ(Row(screen, 3 * entry + 1, 0, 2), "dB") << entry;
    EXPECT_EQ(screen.At(0, 3 * entry + 2).character, kMarkerCharacter) << entry;
    EXPECT_EQ(screen.At(0, 3 * entry + 2).colour, 12) << entry;
  }
  for (int row = 20; row < 25; ++row)
    EXPECT_EQ(Row(screen, row, 0, 8), std::string(8, ' '));
}

TEST(TextPlot, ThePictureMovesTheCursorToEachRowAndColoursOnlyWhenAsked) {
  Screen640x480 s;
  s.device.SetColour(12);
  s.device.OutTextXY(0, 0, "A");
  const TextPlotScreen screen = s.Lay();
  const std::string coloured = TextPlotPicture(screen, true);
  EXPECT_EQ(coloured.rfind("\x1b[1;1H\x1b[91mA", 0), 0u);
  EXPECT_NE(coloured.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(coloured.find('\n'), std::string::npos) << "nothing scrolls";
  const std::string plain = TextPlotPicture(screen, false);
  EXPECT_EQ(plain.find("m"), std::string::npos) << "no colour at all";
}

}  // namespace
}  // namespace zephon
