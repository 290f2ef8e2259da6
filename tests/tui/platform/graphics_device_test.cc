/*
 * Exercises the graphics stack from the device up: modes, drawing and palette on GraphicsDevice,
 * then the 8-row glyphs its text is compared with, then the conversion of a finished screen to
 * sixel or half-block output. Most device tests call Init first, because the mode it selects sets
 * the size, the colour count and the starting colour, and then read single pixels back with
 * GetPixel. The display tests only search the produced string for escape sequences.
 */
#include "tui/platform/graphics_device.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/graphics_check.h"
#include "tui/platform/bitmap_font.h"
#include "tui/platform/graphics_display.h"

namespace zephon {
namespace {

TEST(GraphicsDevice, ModesOfTheAdaptersHaveTheirResolutionsAndColours) {
  struct Case {
    int adapter, mode, width, height, colours;
  };
  // A mode number has meaning only together with its adapter: mode 0 is 640 x 200 on kVga but 720
  // x 348 on kHercules.
  const Case cases[] = {
      {adapter::kDetect, 0, 640, 480, 16}, {adapter::kCga, 4, 640, 200, 2},
      {adapter::kMcga, 4, 640, 200, 2},    {adapter::kMcga, 5, 640, 480, 2},
      {adapter::kEga, 0, 640, 200, 16},    {adapter::kEga, 1, 640, 350, 16},
      {adapter::kEga64, 0, 640, 200, 16},  {adapter::kEga64, 1, 640, 350, 4},
      {adapter::kEgaMono, 3, 640, 350, 2}, {adapter::kHercules, 0, 720, 348, 2},
      {adapter::kVga, 0, 640, 200, 16},    {adapter::kVga, 1, 640, 350, 16},
      {adapter::kVga, 2, 640, 480, 16},    {adapter::kAtt400, 5, 640, 400, 2},
      {adapter::kPc3270, 0, 720, 350, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.adapter) + "/" + std::to_string(c.mode));
    GraphicsDevice device;
    ASSERT_EQ(device.Init(c.adapter, c.mode), graphics_result::kOk);
    EXPECT_TRUE(device.InGraphics());
    EXPECT_EQ(device.MaxX(), c.width - 1);
    EXPECT_EQ(device.MaxY(), c.height - 1);
    EXPECT_EQ(device.MaxColour(), c.colours - 1);
    // Drawing starts in the highest colour of the mode, so a two-colour mode starts with 1 and a
    // sixteen-colour mode with 15.
    EXPECT_EQ(device.Colour(), c.colours - 1);
  }
  // With kDetect the device reports the adapter and mode it settled on, not the arguments: mode 0
  // was passed, yet Mode() answers 2, the 640 x 480 mode of kVga.
  GraphicsDevice detected;
  detected.Init(adapter::kDetect, 0);
  EXPECT_EQ(detected.Adapter(), adapter::kVga);
  EXPECT_EQ(detected.Mode(), 2);
}

TEST(GraphicsDevice, RefusedInitialisationsSayWhy) {
  GraphicsDevice device;
  // A refused Init returns its code and leaves the device out of graphics; Result() then still
  // gives the code of the latest refusal.
  EXPECT_EQ(device.Init(adapter::kVga, 7), graphics_result::kInvalidMode);
  EXPECT_FALSE(device.InGraphics());
  EXPECT_EQ(device.Init(42, 0), graphics_result::kInvalidAdapter);
  EXPECT_EQ(device.Result(), graphics_result::kInvalidAdapter);
  EXPECT_EQ(GraphicsErrorMessage(graphics_result::kInvalidMode),
            "Invalid graphics mode for selected driver");
  EXPECT_NE(GraphicsErrorMessage(graphics_result::kInvalidAdapter), "");
}

TEST(GraphicsDevice, LinesRectanglesAndBars) {
  GraphicsDevice device;
  device.Init(adapter::kVga, 2);
  device.SetColour(10);
  device.Line(5, 5, 9, 5);
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(device.GetPixel(x, 5), 10) << x;
  EXPECT_EQ(device.GetPixel(10, 5), 0);
  device.Line(20, 20, 20, 16);  // both ends, drawn upward
  for (int y = 16; y <= 20; ++y) EXPECT_EQ(device.GetPixel(20, y), 10) << y;

  device.SetLineStyle(LineStyle::kDotted);
  device.Line(0, 30, 7, 30);
  std::string dots;
  for (int x = 0; x <= 7; ++x) dots += device.GetPixel(x, 30) ? '#' : '.';
  // The dotted pattern is two pixels on and two off, beginning with the first pixel of the line.
  EXPECT_EQ(dots, "##..##..");
  device.SetLineStyle(LineStyle::kSolid);

  device.Rectangle(100, 100, 110, 105);
  EXPECT_EQ(device.GetPixel(100, 100), 10);
  EXPECT_EQ(device.GetPixel(110, 105), 10);
  EXPECT_EQ(device.GetPixel(105, 102), 0);
  device.SetFillStyle(FillStyle::kEmpty, 3);
  // The bar covers rows 99 to 104, so it wipes the rectangle's top edge but stops one row above
  // the bottom edge at 105. Fill colour 3 plays no part with kEmpty; the pixels become 0.
  device.Bar(99, 99, 111, 104);  // empty fill paints the background
  EXPECT_EQ(device.GetPixel(100, 100), 0);
  EXPECT_EQ(device.GetPixel(110, 105), 10);

  device.PutPixel(-1, 0, 5);  // off the screen: ignored
  // Reading outside the screen gives 0 instead of failing; x = 640 is the first column beyond
  // MaxX() = 639.
  EXPECT_EQ(device.GetPixel(-1, 0), 0);
  EXPECT_EQ(device.GetPixel(640, 0), 0);
}

TEST(GraphicsDevice, TextIsPlacedByItsJustification) {
  GraphicsDevice device;
  device.Init(adapter::kVga, 2);
  EXPECT_EQ(device.TextWidth("ZEPHON"), 48);
  EXPECT_EQ(device.TextHeight("ZEPHON"), 8);
  device.SetColour(14);
  device.OutTextXY(10, 10, "Hz");  // left, top
  EXPECT_TRUE(TextAt(device, 10, 10, "Hz", 14));
  // Centring moves the text back by half its size: "dB" is 16 x 8 pixels, so (100, 50) puts its
  // top left corner at (92, 46).
  device.SetTextJustify(HorizontalJustify::kCentre, VerticalJustify::kCentre);
  device.OutTextXY(100, 50, "dB");
  EXPECT_TRUE(TextAt(device, 92, 46, "dB", 14));
  // Right and bottom justification make the given point the last pixel of the text box. "20K" is
  // 24 x 8, so its corner is at 639 - 24 + 1 = 616 and 479 - 8 + 1 = 472, and the text just fits
  // on the screen.
  device.SetTextJustify(HorizontalJustify::kRight, VerticalJustify::kBottom);
  device.OutTextXY(639, 479, "20K");
  EXPECT_TRUE(TextAt(device, 616, 472, "20K", 14));
}

TEST(GraphicsDevice, SwitchingBackToGraphicsClearsTheScreenAndKeepsThePalette) {
  GraphicsDevice device;
  device.Init(adapter::kEga64, 1);
  device.SetPalette(1, 10);
  device.PutPixel(3, 3, 1);
  // Colour 2 differs from the starting colour 3 of this mode, so the check after SetGraphicsMode
  // can tell a reset from a colour that was kept.
  device.SetColour(2);
  device.RestoreTextMode();
  EXPECT_FALSE(device.InGraphics());
  EXPECT_EQ(device.GetPixel(3, 3), 1);  // the picture is kept while in text
  device.SetGraphicsMode(1);
  EXPECT_TRUE(device.InGraphics());
  EXPECT_EQ(device.GetPixel(3, 3), 0);
  EXPECT_EQ(device.Colour(), 3);
  EXPECT_EQ(device.PaletteEntry(1), 10);
}

TEST(GraphicsDevice, ColoursBeyondTheModeSelectThePaletteEntryShowingThem) {
  GraphicsDevice device;
  device.Init(adapter::kEga64, 1);  // four colours
  device.SetPalette(1, 10);
  device.SetPalette(2, 14);
  device.SetPalette(3, 12);
  // 14 is above the mode's maximum of 3, so it is looked up among the palette values; entry 2
  // holds 14 and becomes the drawing colour. PutPixel looks up its colour in the same way.
  device.SetColour(14);
  EXPECT_EQ(device.Colour(), 2);
  device.PutPixel(0, 0, 12);
  EXPECT_EQ(device.GetPixel(0, 0), 3);
  device.PutPixel(1, 0, 9);  // shown by no entry: the maximum colour
  EXPECT_EQ(device.GetPixel(1, 0), 3);
  // 0 is within the mode's range and is stored as it is.
  device.PutPixel(2, 0, 0);
  EXPECT_EQ(device.GetPixel(2, 0), 0);
}

TEST(BitmapFont, PrintableAsciiAndThePlotSignsHaveGlyphsOfTheirOwn) {
  // The glyph of code 1 serves as the picture of a character that has none; every code below must
  // differ from it, from the blank glyph and from the others.
  const Glyph& missing = GlyphFor(0x01);
  EXPECT_EQ(GlyphFor(' '), Glyph{});
  std::set<Glyph> seen;
  std::string codes;
  for (int c = 33; c <= 126; ++c) codes += static_cast<char>(c);
  codes +=
      "\xF8\xEA\xE6\xF1\xFD\xB3\xC4\xDA\xCD\xBA\xC9";  // degree, omega, micro, ... boxes
  for (char ch : codes) {
    const Glyph& g = GlyphFor(static_cast<uint8_t>(ch));
    // The cast through uint8_t makes a code such as 0xF8 print as 248 where char is signed.
    EXPECT_NE(g, missing) << static_cast<int>(static_cast<uint8_t>(ch));
    EXPECT_NE(g, Glyph{}) << static_cast<int>(static_cast<uint8_t>(ch));
    EXPECT_TRUE(seen.insert(g).second) << "same glyph twice: " << ch;
  }
}

// An accented letter is its plain letter with a mark above it: a small
// letter keeps rows 2 to 6 and takes the mark in rows 0 and 1, a capital
// sits one row lower under a mark in row 0; a cedilla hangs in row 7.
TEST(BitmapFont, AccentedLettersAreTheirLetterWithAMark) {
  struct Case {
    uint8_t code;
    char base;
    int shift;  // rows the letter moves down
  };
  const Case cases[] = {{0x84, 'a', 0}, {0x94, 'o', 0}, {0x81, 'u', 0}, {0x82, 'e', 0},
                        {0xA4, 'n', 0}, {0x8E, 'A', 1}, {0x99, 'O', 1}, {0x9A, 'U', 1},
                        {0x90, 'E', 1}, {0x87, 'c', 0}, {0x80, 'C', 0}};
  std::set<Glyph> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const Glyph& g = GlyphFor(c.code);
    const Glyph& base = GlyphFor(static_cast<uint8_t>(c.base));
    const bool cedilla = c.code == 0x87 || c.code == 0x80;
    // A capital is compared from its row 0, which lands in row 1, down to row 6, which lands in
    // row 7, the last one. Small letters start at row 2 because the mark replaces the rows above;
    // letters with a cedilla keep all of rows 0 to 6.
    const int firstLetterRow = c.shift == 1 ? 0 : (cedilla ? 0 : 2);
    for (int r = firstLetterRow; r <= 6; ++r) EXPECT_EQ(g[r + c.shift], base[r]) << r;
    if (cedilla) {
      EXPECT_NE(g[7], 0);
    } else {
      EXPECT_NE(g[0], 0);  // the mark
    }
    EXPECT_TRUE(seen.insert(g).second);
  }
  // The dot of i gives way to the mark.
  EXPECT_NE(GlyphFor(0xA1)[0], GlyphFor('i')[0]);
  EXPECT_EQ(GlyphFor(0xA1)[4], GlyphFor('i')[4]);
}

TEST(GraphicsDisplay, SixelIsUsedOnlyWhenTheTerminalListsIt) {
  // In a terminal's device attributes answer the parameter 4 announces sixel. It counts in the
  // middle of the list as well as last before the 'c', but not as a digit of 64; an empty answer
  // means no sixel.
  EXPECT_TRUE(AnswerHasSixel("\x1b[?62;4;6;22c"));
  EXPECT_TRUE(AnswerHasSixel("\x1b[?64;1;2;4c"));
  EXPECT_FALSE(AnswerHasSixel("\x1b[?62;1;2;6;22c"));
  EXPECT_FALSE(AnswerHasSixel("\x1b[?1;2c"));
  EXPECT_FALSE(AnswerHasSixel(""));
}

TEST(GraphicsDisplay, PicturesKeepThinLinesAndTheScreenShape) {
  GraphicsDevice device;
  device.Init(adapter::kEga, 0);  // 640 x 200, shown at 4:3
  device.SetColour(12);
  device.Line(0, 100, 639, 100);
  const std::string sixel = SixelImage(device, 640, 480);
  EXPECT_EQ(sixel.rfind("\x1bP", 0), 0u);
  // The raster attributes give square pixels and the size 640 x 480, so the 200 device rows are
  // stretched by 2.4. Row 100 then begins at picture row 240, which is the top of a six-row band.
  EXPECT_NE(sixel.find("\"1;1;640;480"), std::string::npos);
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  // Colour 12 is drawn (selected without a definition after it) in one band
  // of six rows, also when shrunk to a quarter.
  const auto drawnIn = [](const std::string& image, const std::string& colour) {
    int bands = 0;
    for (size_t at = image.find(colour); at != std::string::npos;
         at = image.find(colour, at + 1)) {
      // "#12;" defines a colour, while "#12" followed by anything else selects it for drawing, so
      // only the latter adds to the count.
      bands += image[at + colour.size()] != ';';
    }
    return bands;
  };
  EXPECT_EQ(drawnIn(sixel, "#12"), 1);
  // Here 200 rows shrink to 120, so not every device row gets a row of its own; the line must
  // still come through.
  EXPECT_EQ(drawnIn(SixelImage(device, 160, 120), "#12"), 1);
  EXPECT_EQ(drawnIn(sixel, "#14"), 0);

  // 80 x 24 cells hold a 64 x 48 picture: 24 rows of half blocks; the
  // one-pixel line in light red survives the scaling.
  const std::string blocks = HalfBlockPicture(device, 80, 24);
  size_t lines = 0;
  for (size_t at = blocks.find("\r\n"); at != std::string::npos;
       at = blocks.find("\r\n", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 24u);
  // Code 91 is the bright red foreground. About four device rows fall on each of the 48 dots, so
  // the single red row has to win over the black ones beside it.
  EXPECT_NE(blocks.find("\x1b[91m"), std::string::npos);
}

}  // namespace
}  // namespace zephon
