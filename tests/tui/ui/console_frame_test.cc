/*
 * Checks the texts of the status panel as plain functions, then the frame, the content window and
 * the panel refresh on a scripted console. The panel shows time, date and free memory as texts of
 * 13 characters, the width between its borders. The texts last drawn are kept in the screen's
 * status, and a refresh compares against them to decide which rows to write. Drawing the frame
 * sets the window back to the full screen, so a content window has to be set after it.
 */
#include "tui/ui/console_frame.h"

#include <gtest/gtest.h>

#include "support/scripted_app.h"

namespace zephon {
namespace {

// Value initialisation zeroes the other fields, so the time text is tested without a meaningful
// date.
std::tm At(int hour, int minute, int second) {
  std::tm time{};
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// Hours above 12 lose 12 and get "pm", and the rest stay as they are with "am". So 21 becomes 9 pm
// and 13 becomes 1 pm, while 12 stays 12 am and 0 stays 0 am.
TEST(StatusTexts, TimeIsTwelveHourWithNoonAsAm) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {21, 5, 7, "  9:05:07 pm "},   {12, 30, 0, " 12:30:00 am "},
      {13, 0, 0, "  1:00:00 pm "},   {0, 0, 59, "  0:00:59 am "},
      {23, 59, 59, " 11:59:59 pm "}, {9, 41, 3, "  9:41:03 am "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(At(c.hour, c.minute, c.second)), c.text)
        << c.hour << ":" << c.minute;
  }
}

TEST(StatusTexts, DateHasDayMonthAndYearInThirteenCharacters) {
  std::tm time{};
  // In std::tm the month counts from 0 and the year from 1900, so 2 is March and 104 is 2004.
  time.tm_mday = 3;
  time.tm_mon = 2;
  time.tm_year = 104;
  EXPECT_EQ(DateText(time), "  3 MAR 2004 ");
  time.tm_mday = 31;
  time.tm_mon = 11;
  time.tm_year = 126;
  EXPECT_EQ(DateText(time), " 31 DEC 2026 ");
}

TEST(StatusTexts, FreeMemoryKeepsFourPlacesByChangingUnit) {
  struct Case {
    uint64_t bytes;
    const char* text;
  };
  // Division rounds down: 1023 bytes are 0 Kb, and 9999 Kb plus 1023 bytes are still 9999 Kb. At
  // 10000 Kb the number would need a fifth place, so the unit changes, and 10000 / 1024 = 9.77
  // shows as 9 Mb. Likewise 16 Gb is 16384 Mb, one place too many.
  const Case cases[] = {
      {512 * 1024, " 512 Kb free "},
      {1023, "   0 Kb free "},
      {9999ull * 1024 + 1023, "9999 Kb free "},
      {10000ull * 1024, "   9 Mb free "},
      {7900ull * 1024 * 1024, "7900 Mb free "},
      {16ull * 1024 * 1024 * 1024, "  16 Gb free "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FreeMemoryText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(std::string(c.text).size(), 13u);
  }
}

// A box-drawing character takes several bytes in UTF-8, so the count-and-char constructor of
// std::string cannot repeat it.
std::string Repeat(const std::string& utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

TEST(ScreenFrame, DrawsPanelsStatusAndBorders) {
  ScriptedApp s;
  // A narrowed window beforehand shows that drawing does not depend on the current window and
  // leaves the full screen set.
  SetContentWindow(s.app.screen, 5, 5);
  s.console.SetCursorShape(kNormalCursor);
  DrawScreenFrame(s.app.screen);
  // The top row adds up to the 80 columns: 1 + 64 + 1 + 13 + 1.
  EXPECT_EQ(s.Row(1), "╔" + Repeat("═", 64) + "╦" + Repeat("═", 13) + "╗");
  EXPECT_EQ(s.Row(2, 66), "║  9:05:07 pm ║");
  EXPECT_EQ(s.Row(3, 66), "║  3 MAR 2004 ║");
  EXPECT_EQ(s.Row(4, 66), "║ 512 Kb free ║");
  EXPECT_EQ(s.Row(2, 1, 1), "║");
  EXPECT_NE(s.Row(2, 2, 65).find("ZEPHON"), std::string::npos);
  EXPECT_EQ(s.Row(5), "╠" + Repeat("═", 64) + "╩" + Repeat("═", 13) + "╣");
  for (int row = 6; row <= 23; ++row) {
    EXPECT_EQ(s.Row(row), "║" + Repeat(" ", 78) + "║") << row;
  }
  EXPECT_EQ(s.Row(24), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(s.Row(25), Repeat(" ", 80));
  // Drawing also stores the texts it wrote, which is what the next refresh compares with.
  EXPECT_EQ(s.app.screen.status.date, "  3 MAR 2004 ");
  EXPECT_EQ(s.console.WindowLeft(), 1);
  EXPECT_EQ(s.console.WindowBottom(), 25);
  EXPECT_EQ(s.app.screen.workArea.height, 25);
  // The caller's cursor shape is still in force after the drawing.
  EXPECT_EQ(s.console.GetCursorShape(), kNormalCursor);
}

TEST(ScreenFrame, ContentWindowBounds) {
  ScriptedApp s;
  SetContentWindow(s.app.screen, 14, 1);
  // The left edge is 14 + 2 = 16 and the top is 1 + 6 = 7, while right and bottom stay at 79 and
  // 23, just inside the border. That gives 79 - 16 + 1 = 64 columns and 23 - 7 + 1 = 17 rows.
  EXPECT_EQ(s.console.WindowLeft(), 16);
  EXPECT_EQ(s.console.WindowTop(), 7);
  EXPECT_EQ(s.console.WindowRight(), 79);
  EXPECT_EQ(s.console.WindowBottom(), 23);
  EXPECT_EQ(s.app.screen.workArea.width, 64);
  EXPECT_EQ(s.app.screen.workArea.height, 17);
}

TEST(ScreenFrame, RefreshRewritesOnlyWhatChangedAndKeepsWindowAndCursor) {
  ScriptedApp s;
  DrawScreenFrame(s.app.screen);
  SetContentWindow(s.app.screen, 20, 9);
  s.console.GotoXY(4, 3);
  // SetCell takes screen coordinates even while a content window is set. The cell is the first one
  // of the date text.
  s.console.SetCell(67, 3, Cell{'#', 0x07});  // a mark the refresh must not touch
  RefreshStatusPanel(s.app.screen);
  EXPECT_EQ(s.Row(3, 67, 67), "#") << "nothing changed, nothing drawn";

  std::tm later = s.backend.LocalTime();
  later.tm_sec = 8;
  s.backend.SetTime(later);
  s.backend.SetAvailableMemoryBytes(2048 * 1024);
  RefreshStatusPanel(s.app.screen);
  EXPECT_EQ(s.Row(2, 67, 79), "  9:05:08 pm ");
  EXPECT_EQ(s.Row(3, 67, 67), "#") << "the date did not change";
  EXPECT_EQ(s.Row(4, 67, 79), "2048 Kb free ");
  // The panel lies outside the content window, yet window, work area and cursor come back as the
  // caller left them.
  EXPECT_EQ(s.console.WindowLeft(), 22);
  EXPECT_EQ(s.console.WindowTop(), 15);
  EXPECT_EQ(s.app.screen.workArea.left, 22);
  EXPECT_EQ(s.app.screen.workArea.height, 9);
  EXPECT_EQ(s.console.WhereX(), 4);
  EXPECT_EQ(s.console.WhereY(), 3);

  s.app.screen.status = StatusTexts{};  // emptied: the next refresh writes all three
  RefreshStatusPanel(s.app.screen);
  EXPECT_EQ(s.Row(3, 67, 79), "  3 MAR 2004 ");
}

TEST(ScreenFrame, ColourOperationsActOnlyOnAColourDisplay) {
  ScriptedApp s;
  s.app.state.colourDisplay = false;
  ColourTextColor(s.app.console, s.app.state.colourDisplay, 14);
  EXPECT_EQ(s.console.TextAttribute(), 0x07);
  s.app.state.colourDisplay = true;
  ColourTextColor(s.app.console, s.app.state.colourDisplay, 14);
  ColourTextBackground(s.app.console, s.app.state.colourDisplay, 1);
  // The background takes the high four bits and the text colour the low four: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(s.console.TextAttribute(), 0x1E);
}

}  // namespace
}  // namespace zephon
