/*
 * Drives the graphics mode menu with scripted keys, then checks the mode it stores and the rows it
 * leaves on the console.
 */
#include "tui/plot/graphics_mode_menu.h"

#include <gtest/gtest.h>

#include "support/scripted_app.h"

namespace zephon {
namespace {

TEST(GraphicsModeMenu, ListsTheChoicesAndSetsTheModeEntered) {
  ScriptedApp s;
  s.app.settings.plot.graphicsMode = 13;
  s.console.SetCell(40, 20, Cell{'x', 0x07});  // left over in the work area
  s.backend.Type("6\r");
  SelectGraphicsMode(s.app);
  EXPECT_EQ(s.app.settings.plot.graphicsMode, 6);
  EXPECT_EQ(s.Row(9, 6, 74),
            " 1  AUTO SET                          11  VGA       640x200  16 color");
  EXPECT_EQ(s.Row(11, 6, 74),
            " 3  MCGA      640x200   2 color       13  VGA       640x480  16 color");
  EXPECT_EQ(s.Row(18, 6, 36), "10  HERCULES  720x348   2 color");
  EXPECT_EQ(s.Row(19, 2, 79), std::string(78, ' '));
  EXPECT_EQ(s.Row(20, 6, 29), "Select graphics mode : 6");
  // The cell set at column 40 of this row before the call must be gone, since columns 30 to 79
  // compare blank.
  EXPECT_EQ(s.Row(20, 30, 79), std::string(50, ' '));
}

TEST(GraphicsModeMenu, OutOfRangeEntriesAreAskedAgainAndEscKeepsTheMode) {
  ScriptedApp s;
  s.app.settings.plot.graphicsMode = 13;
  // 14 and 0 are refused, so the prompt comes back twice and 12 is the entry stored.
  s.backend.Type("14\r0\r12\r");
  SelectGraphicsMode(s.app);
  EXPECT_EQ(s.app.settings.plot.graphicsMode, 12);
  s.backend.Key(27);
  SelectGraphicsMode(s.app);
  EXPECT_EQ(s.app.settings.plot.graphicsMode, 12);
}

}  // namespace
}  // namespace zephon
