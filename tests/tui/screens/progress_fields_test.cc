// The progress box leaves an error field alone while its cells show its
// text, and writes it again once anything else has changed them.
#include <gtest/gtest.h>

#include "support/scripted_app.h"
#include "tui/screens/optimiser_screen.h"

namespace zephon {
namespace {

TEST(ProgressFieldsTest, AFieldIsWrittenAgainOnceItsCellsChanged) {
  ScriptedApp s;
  ConsoleOptimiserProgress progress(s.app, ProgressBox::SoundPressure);
  progress.ShowProgress(0.0f, 0.0f, 0.5f, -1);
  progress.ShowProgress(4.0f, 9.0f, 0.5f, 1);
  // Other text over the target, and the minimum's last digit in another
  // colour.
  s.console.GotoXY(42, 13);
  s.console.Write("xxxxxxxxxxxxx");
  const uint8_t attribute = s.console.TextAttribute();
  s.console.SetCell(54, 11, Cell{'0', 0x1F});

  progress.ShowProgress(4.0f, 16.0f, 0.5f, 2);
  EXPECT_EQ(s.Row(10, 42, 54), "       2     ");
  EXPECT_EQ(s.Row(11, 42, 54), "       2.0000");
  EXPECT_EQ(s.Row(12, 42, 54), "       4.0000");
  EXPECT_EQ(s.Row(13, 42, 54), "       0.5000");
  EXPECT_EQ(s.console.CellAt(54, 11), (Cell{'0', attribute}));
  // The cursor is where the iteration's text ends, as after every update.
  EXPECT_EQ(s.console.WhereX(), 50);
  EXPECT_EQ(s.console.WhereY(), 10);
}

}  // namespace
}  // namespace zephon
