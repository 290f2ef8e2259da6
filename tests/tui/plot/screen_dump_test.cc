/*
 * Checks the bytes that a graphics screen becomes on its way to an ESC/P printer, and the dialog
 * that sends them. The direct tests draw a known screen and dump it to a printer that stores what
 * it receives, so control codes, eight-row bands and title lines compare byte for byte. The dialog
 * tests run PrintScreen on scripted keys with a printer path from the environment, then look at
 * the screen it leaves and the picture file.
 */
#include "tui/plot/screen_dump.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/design_access.h"
#include "support/graphics_check.h"
#include "support/png_reader.h"
#include "support/scripted_app.h"
#include "support/scripted_backend.h"
#include "tui/platform/png_printer.h"

namespace zephon {
namespace {

// A printer that keeps what it is sent.
class CapturedPrinter : public PrinterTarget {
 public:
  bool Write(std::string_view bytes) override {
    bytes_ += bytes;
    return true;
  }
  bool EndJob() override { return true; }
  std::string bytes_;
};

// The dump polls this callback and stops when it answers true, so here it runs to its end.
const std::function<bool()> kNoEsc = [] { return false; };

// A 640 x 350 screen with pixels in the first and the last (six-row) band.
void DrawSample(GraphicsDevice& device) {
  device.Init(adapter::kEga, 1);
  device.SetColour(9);
  // The diagonal ends in two opposite corners, so the first and last rows and columns hold a set
  // pixel.
  device.Line(0, 0, 639, 349);
  device.Rectangle(184, 7, 631, 207);
  device.PutPixel(5, 349, 2);
  device.PutPixel(639, 344, 15);
  device.OutTextXY(300, 220, "20K");
}

// One band as sent: 15 blanks of margin, ESC L, the column count low byte first (0x80 + 0x02 x 256
// = 640), a byte a column, then the line end.
std::string BandLine(const std::string& columns) {
  return std::string(15, ' ') + "\x1bL" + std::string("\x80\x02", 2) + columns + "\r\n";
}

TEST(ScreenDump, SendsFullBandsAndThePartialLastOne) {
  GraphicsDevice device;
  DrawSample(device);
  CapturedPrinter printer;
  bool abort = false;
  ASSERT_TRUE(DumpScreen(device, false, 1, 15, printer, kNoEsc, abort));
  EXPECT_FALSE(abort);
  const std::string& bytes = printer.bytes_;
  constexpr size_t kBand = 15 + 2 + 2 + 640 + 2;
  ASSERT_EQ(bytes.size(), 4 + 44 * kBand + 4);  // 43 full bands and one of 6 rows
  // ESC 3 with 24 sets the line feed, three units for each of the eight rows. The literal is split
  // because a 3 right after \x1b would be read as another hex digit.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x18\x1b"
                                            "3\x18",
                                            4));
  EXPECT_EQ(bytes.substr(bytes.size() - 4),
            "\x1b"
            "2\r\n");
  for (int band = 0; band < 44; ++band) {
    std::string columns(640, '\0');
    for (int x = 0; x < 640; ++x) {
      int byte = 0;
      for (int r = 0; r < 8; ++r) {
        // The top row of a band is the high bit. In band 43, r = 6 and 7 ask for rows 350 and 351,
        // below the screen.
        if (device.GetPixel(x, 8 * band + r) != 0) byte |= 0x80 >> r;
      }
      columns[x] = static_cast<char>(byte);
    }
    ASSERT_EQ(bytes.substr(4 + band * kBand, kBand), BandLine(columns)) << band;
  }
  // Rows 344..349 are the top six bits of the last band.
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 43 * kBand + 19 + 639]),
            0x84);  // and (639, 349)
  // Offset 19 is the margin and four command bytes; row 349 is r = 5 in this band, and 0x80 >> 5
  // is 0x04.
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 43 * kBand + 19 + 5]), 0x04);

  // What the picture printer makes of the bytes is the screen again: pixel
  // (x, y) is the dot 15 characters plus 2x across and 3y down.
  PngPrinter png("unused.png");
  png.Write(bytes);
  int mismatches = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool set = device.GetPixel(x, y) != 0;
      if (png.Dot(15 * PngPrinter::kCellSize + 2 * x, 3 * y) != set) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ScreenDump, BitImageCommandByModeAndInversion) {
  struct Case {
    int mode;
    std::string command;
    bool lineEnd;
  };
  // Modes 0 and 5 send the same command as 4, and their bands end without CR LF, which shortens
  // the expected length.
  const Case cases[] = {
      {1, "\x1bL", true},      {7, "\x1bL", true},      {9, "\x1bL", true},
      {2, "\x1bY", true},      {3, "\x1bZ", true},      {4, "\x1b*\x04", false},
      {0, "\x1b*\x04", false}, {5, "\x1b*\x04", false}, {6, "\x1b*\x06", true}};
  GraphicsDevice device;
  device.Init(adapter::kVga, 0);  // 640 x 200: 25 full bands, no partial one
  device.PutPixel(0, 0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CapturedPrinter printer;
    bool abort = false;
    // Inversion is an argument of its own, tied to mode 9 by this test. The one set pixel gives
    // 0x80 plain and 0x7F inverted.
    DumpScreen(device, c.mode == 9, c.mode, 8, printer, kNoEsc, abort);
    const std::string band = std::string(8, ' ') + c.command + std::string("\x80\x02", 2);
    EXPECT_EQ(printer.bytes_.substr(4, band.size()), band);
    const size_t length = band.size() + 640 + (c.lineEnd ? 2 : 0);
    EXPECT_EQ(printer.bytes_.size(), 4 + 25 * length + 4);
    const uint8_t first = static_cast<uint8_t>(printer.bytes_[4 + band.size()]);
    EXPECT_EQ(first, c.mode == 9 ? 0x7F : 0x80);  // mode 9 runs inverted here
  }
}

TEST(ScreenDump, EscAfterTheFirstBandStopsItAndTheTitleIsNotPrinted) {
  ScriptedApp s;
  DrawSample(s.app.graphics);
  DescriptionOf(s.app).title.lineCount = 1;
  DescriptionOf(s.app).title.position = 0;  // below the picture
  DescriptionOf(s.app).title.lines[1] = "Two-way demo";
  CapturedPrinter printer;
  int polls = 0;
  const bool complete = DumpWithTitle(s.app, s.app.graphics, printer, [&polls] {
    // True on the second poll alone; a later poll would answer false, so the dump has to act on
    // this one answer.
    return ++polls == 2;  // Esc arrives while the first band is sent
  });
  EXPECT_FALSE(complete);
  const std::string& bytes = printer.bytes_;
  // The closing codes still go out after the single band, because ESC 2 puts the printer back to
  // its default line spacing.
  ASSERT_EQ(bytes.size(), 4 + (15 + 4 + 640 + 2) + 4 + 1);
  EXPECT_EQ(bytes.substr(bytes.size() - 5),
            "\x1b"
            "2\r\n\r");
  EXPECT_EQ(bytes.find("Two-way"), std::string::npos);
}

TEST(ScreenDump, TitleLinesAboveOrBelowThePicture) {
  for (int position : {1, 0}) {
    SCOPED_TRACE(position);
    ScriptedApp s;
    s.app.graphics.Init(adapter::kVga, 2);
    TitleBlock& title = DescriptionOf(s.app).title;
    title.lineCount = 2;
    title.position = static_cast<int16_t>(position);
    title.lines[1] = "Two-way demo";
    title.lines[2] = "Second line";
    s.app.state.activeDirectory = "/data/speakers";
    CapturedPrinter printer;
    ASSERT_TRUE(DumpWithTitle(s.app, s.app.graphics, printer, kNoEsc));
    // The 12 characters and 48 blanks make 60; the last part of the active directory follows on
    // the first line only.
    const std::string titleLines = "       Two-way demo" + std::string(48, ' ') +
                                   " speakers\r\n       Second line\r\n\r\n";
    // A title above is framed by two CR LF pairs, so the picture starts after them; 480 rows make
    // 60 bands.
    const std::string picture = printer.bytes_.substr(
        position == 1 ? 2 + titleLines.size() + 2 : 0, 4 + 60 * (15 + 4 + 640 + 2) + 4);
    EXPECT_EQ(picture.substr(0, 4), std::string("\x18\x1b"
                                                "3\x18",
                                                4));
    if (position == 1) {
      EXPECT_EQ(printer.bytes_.substr(0, 2 + titleLines.size() + 2),
                "\r\n" + titleLines + "\r\n");
    } else {
      EXPECT_EQ(printer.bytes_.substr(picture.size()), titleLines + "\r");
    }
    EXPECT_EQ(title.lines[1].size(), 60u);  // the padding stays
  }
}

TEST(ScreenDump, TitleLineOneIsPaddedToSixtyCharactersNotBytes) {
  ScriptedApp s;
  s.app.graphics.Init(adapter::kVga, 2);
  TitleBlock& title = DescriptionOf(s.app).title;
  title.lineCount = 1;
  title.position = 1;
  title.lines[1] = "H\u00f6rner f\u00fcr 20 \u00b5F";  // three two-byte letters
  s.app.state.activeDirectory = "/data/box.dat";
  CapturedPrinter printer;
  ASSERT_TRUE(DumpWithTitle(s.app, s.app.graphics, printer, kNoEsc));
  // The title has 16 characters in 19 bytes, so 44 blanks fill it to 60; counting bytes would give
  // 41. Each letter leaves as one code page 437 byte.
  const std::string line =
      "       H\x94rner f\x81r 20 \xE6"
      "F" +
      std::string(44, ' ') + " box.dat\r\n";
  EXPECT_EQ(printer.bytes_.substr(2, line.size()), line);
}

class PrintScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zephon-dump-XXXXXX";
    directory_ = mkdtemp(name);
    DrawSample(s.app.graphics);
    // The print prompt, which must not reach the paper.
    s.app.graphics.OutTextXY(0, 349 - 31, "TO PRINT SCREEN");
  }
  void TearDown() override {
    unsetenv("ZEPHON_PRINTER");
    // Printed files carry a job number before the extension. They go first, because rmdir removes
    // only an empty directory.
    for (int n = 1; n <= 3; ++n)
      unlink((directory_ + "/dump-" + std::to_string(n) + ".png").c_str());
    rmdir(directory_.c_str());
  }
  // Runs the dialog until the script runs out; true when it ended by itself.
  bool Run() {
    // The backend throws when the dialog wants a key the script lacks. The screen then still shows
    // the prompt it was waiting on, which the tests inspect; the next Run starts the dialog anew.
    try {
      PrintScreen(s.app);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  bool Box(const char* line0, const char* line1) const {
    return TextAt(s.app.graphics, 0, 349 - 31, line0) &&
           TextAt(s.app.graphics, 0, 349 - 23, line1);
  }
  ScriptedApp s;
  std::string directory_;
};

TEST_F(PrintScreenTest, AReadyPrinterGetsThePictureWithoutThePromptBox) {
  setenv("ZEPHON_PRINTER", (directory_ + "/dump.png").c_str(), 1);
  s.backend.Type("xY");  // keys other than Y and N are passed over
  ASSERT_TRUE(Run());
  PngPage page;
  ASSERT_TRUE(ReadPngPage(directory_ + "/dump-1.png", page));
  const int left = 15 * PngPrinter::kCellSize;
  EXPECT_TRUE(page.Dot(left + 2 * 400, 3 * 7));  // the panel's top edge
  int boxDots = 0;
  for (int y = 349 - 32; y <= 349; ++y) {
    // The box is 15 characters of 8 pixels wide. The sample's pixel (5, 349) lies inside it, so
    // that is missing from the paper too.
    for (int x = 0; x <= 119; ++x) boxDots += page.Dot(left + 2 * x, 3 * y);
  }
  EXPECT_EQ(boxDots, 0);
  EXPECT_TRUE(page.Dot(left + 2 * 639, 3 * 344));
  EXPECT_TRUE(Box("               ", "               "));  // left cleared
}

TEST_F(PrintScreenTest, ANotReadyPrinterIsAskedAgainUntilTheUserGivesUp) {
  setenv("ZEPHON_PRINTER", "/nonexistent-dir/printout.txt", 1);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Box("PLEASE CHECK   ", "PRINTER STATUS "));
  EXPECT_TRUE(TextAt(s.app.graphics, 0, 349 - 15, "Hit Y to go on "));
  // Y tries the printer again and finds it still not ready, then N gives up and the script ends at
  // the abort notice.
  s.backend.Type("YN");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Box(" SCREEN DUMP   ", "   ABORTED     "));
  EXPECT_TRUE(TextAt(s.app.graphics, 0, 349 - 7, " to continue   "));
  // N gives up and the blank answers the abort notice, so the dialog returns.
  s.backend.Type("N ");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Box("               ", "               "));
  // Esc gives up as N does.
  s.backend.Type("\x1b");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Box(" SCREEN DUMP   ", "   ABORTED     "));
}

TEST_F(PrintScreenTest, ReadyThenNoGivesUpWithoutPrinting) {
  setenv("ZEPHON_PRINTER", (directory_ + "/dump.png").c_str(), 1);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Box("PRINTER READY  ", "               "));
  s.backend.Type("N");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Box(" SCREEN DUMP   ", "   ABORTED     "));
  // Without a Y no picture file may appear, even though the printer was ready.
  EXPECT_NE(access((directory_ + "/dump-1.png").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zephon
