/*
 * Feeds printer byte streams to PngPrinter and checks the resulting dots, first on the page in
 * memory and then in the PNG files that EndJob writes. Vertically the grid has 216 rows to the
 * inch, so a pin or font dot is three rows high. Text, bit images and line feeds all move the same
 * print position, which is why one expected dot can verify a whole sequence.
 */
#include "tui/platform/png_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/png_reader.h"
#include "tui/platform/bitmap_font.h"
#include "tui/platform/printer.h"

namespace zephon {
namespace {

std::string TempDirectory() {
  // mkdtemp overwrites the X's in place, so the name must be a writable array; the returned string
  // is a copy that outlives it. Removing the directory is left to the caller.
  char name[] = "/tmp/zephon-png-XXXXXX";
  const char* made = mkdtemp(name);
  return made ? made : "/tmp";
}

TEST(PngPrinter, BitImageColumnsBecomeDotsOfTheirPins) {
  // Nothing here ends the job, so the file name is never used.
  PngPrinter printer("unused.png");
  // Two blanks, then ESC L with 2 columns: top pin in column 0, bottom pin
  // in column 1.
  printer.Write(std::string("  \x1bL\x02\x00\x80\x01", 8));
  // The length 8 is passed explicitly because the column count, 02 00 with the low byte first,
  // contains a zero byte. Each column is two grid columns wide: 0x80 fills x0 and x0 + 1 in rows 0
  // to 2, and 0x01 fills the next two in rows 21 to 23.
  const int x0 = 2 * PngPrinter::kCellSize;
  for (int y = 0; y < 3; ++y) {
    EXPECT_TRUE(printer.Dot(x0, y));
    EXPECT_TRUE(printer.Dot(x0 + 1, y));
  }
  EXPECT_FALSE(printer.Dot(x0 + 2, 0));
  EXPECT_FALSE(printer.Dot(x0, 3));
  EXPECT_TRUE(printer.Dot(x0 + 2, 21));  // pin 8 is 7/72 inch down
  EXPECT_TRUE(printer.Dot(x0 + 3, 23));
  EXPECT_FALSE(printer.Dot(x0 + 4, 23));
  EXPECT_FALSE(printer.Dot(x0 - 1, 0));
}

TEST(PngPrinter, LineSpacingCarriageReturnAndLineFeed) {
  struct Case {
    std::string spacing;
    int feed;  // grid rows, 1/216 inch
  };
  // The escapes set the feed in different units: ESC 3 in 1/216 inch (0x18 = 24), ESC 0 to 1/8
  // inch (27), ESC A in 1/72 inch (12 x 3 = 36), and ESC 2 back to 1/6 inch (36). The literals are
  // split because a digit or an A right after \x1b would be read as part of the hex escape.
  const Case cases[] = {{"", 36},
                        {"\x1b"
                         "3\x18",
                         24},
                        {"\x1b"
                         "0",
                         27},
                        {"\x1b"
                         "A\x0c",
                         36},
                        {"\x1b"
                         "3\x18\x1b"
                         "2",
                         36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    PngPrinter printer("unused.png");
    printer.Write(c.spacing + "x\r\n!");
    // The stem of '!' is font column 3, grid columns 9 to 11; 'x' has no
    // dots in its bottom row.
    EXPECT_TRUE(printer.Dot(9, c.feed));
    EXPECT_FALSE(printer.Dot(9, c.feed - 1));
  }
}

TEST(PngPrinter, TextIsTheFontScaledThreeTimes) {
  PngPrinter printer("unused.png");
  printer.Write("A\xF8");
  for (int i = 0; i < 2; ++i) {
    const Glyph& glyph = GlyphFor(i == 0 ? 'A' : 0xF8);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool on = (glyph[row] >> (7 - col)) & 1;
        // Bit 7 is the leftmost font column. The added 1 samples the middle of each 3 x 3 block:
        // row 2, column 5 of the first character is read at (16, 7).
        const int x = i * PngPrinter::kCellSize + 3 * col + 1, y = 3 * row + 1;
        EXPECT_EQ(printer.Dot(x, y), on) << i << " " << row << " " << col;
      }
    }
  }
}

TEST(PngPrinter, EachJobIsANumberedPicture) {
  const std::string dir = TempDirectory();
  const std::string target = dir + "/dump.png";
  std::string error;
  for (int job = 1; job <= 2; ++job) {
    // Both jobs open the same target, and the printer picks the next number itself.
    auto printer = OpenPrinter(target, error);
    ASSERT_NE(printer, nullptr) << error;
    ASSERT_TRUE(printer->Write(std::string("\x1bL\x01\x00\xFF\r\n", 7)));
    ASSERT_TRUE(printer->EndJob()) << printer->Error();
  }
  for (int job = 1; job <= 2; ++job) {
    PngPage page;
    const std::string name = dir + "/dump-" + std::to_string(job) + ".png";
    ASSERT_TRUE(ReadPngPage(name, page)) << name;
    EXPECT_EQ(page.width, PngPrinter::kPageWidth);
    EXPECT_TRUE(page.Dot(0, 0));
    EXPECT_TRUE(page.Dot(1, 23));
    EXPECT_FALSE(page.Dot(2, 0));
    unlink(name.c_str());
  }
  // rmdir succeeds only on an empty directory, so this also shows that no plain dump.png was left
  // behind.
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "the folder holds nothing but the pictures";
}

TEST(PngPrinter, AnUnwritablePlaceFailsTheJobWithItsReason) {
  auto printer = OpenPngPrinter("/nonexistent-dir/dump.png");
  // Writing succeeds even though the folder does not exist; the failure appears at EndJob, and the
  // error names the numbered file.
  EXPECT_TRUE(printer->Write("text"));
  EXPECT_FALSE(printer->EndJob());
  EXPECT_NE(printer->Error().find("/nonexistent-dir/dump-1.png"), std::string::npos);
  EXPECT_EQ(PngPrinter::NumberedName("a/b.png", 12), "a/b-12.png");
}

}  // namespace
}  // namespace zephon
