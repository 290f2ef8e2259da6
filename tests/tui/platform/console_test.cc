/*
 * Runs a Console over a ScriptedBackend and reads the outcome back from its cells and row text.
 * Windows and cursor positions count from 1, the cursor relative to the window, while substr
 * offsets count from 0, so screen column 3 is offset 2.
 */
#include "tui/platform/console.h"

#include <gtest/gtest.h>

#include "support/scripted_backend.h"
#include "tui/platform/cp437.h"

namespace zephon {
namespace {

TEST(Console, WritesWrapAtWindowEdgeAndScrollOnBottomRow) {
  ScriptedBackend backend;
  Console console(backend);
  console.Window(3, 7, 6, 8);  // 4 columns, 2 rows
  console.Write("abcdef");
  EXPECT_EQ(console.RowText(7).substr(2, 4), "abcd");
  EXPECT_EQ(console.RowText(8).substr(2, 4), "ef  ");
  // The cursor is already on the window's last row, so the newline scrolls "ef" up to row 7 and
  // "xy" starts at the window's left edge.
  console.Write("\nxy");
  EXPECT_EQ(console.RowText(7).substr(2, 4), "ef  ");
  EXPECT_EQ(console.RowText(8).substr(2, 4), "xy  ");
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST(Console, BoxCharactersLandAsSingleCells) {
  ScriptedBackend backend;
  Console console(backend);
  console.Write("╔═°Ω");
  EXPECT_EQ(console.CellAt(1, 1).code, 0xC9);
  EXPECT_EQ(console.CellAt(2, 1).code, 0xCD);
  EXPECT_EQ(console.CellAt(3, 1).code, 0xF8);
  EXPECT_EQ(console.CellAt(4, 1).code, 0xEA);
  // The length counts UTF-8 bytes, not cells: 3 + 3 + 2 + 2 = 10.
  EXPECT_EQ(console.RowText(1).substr(0, 10), "╔═°Ω");
}

TEST(Console, ClearToLineEndAndDeleteLineStayInsideWindow) {
  ScriptedBackend backend;
  Console console(backend);
  console.Write("0123456789\n");
  console.Write("abcdefghij\n");
  console.Window(3, 1, 6, 2);
  console.GotoXY(2, 1);
  // Window column 2 is screen column 4, so columns 4 to 6 go blank.
  console.ClearToLineEnd();
  EXPECT_EQ(console.RowText(1).substr(0, 10), "012   6789");
  // Only columns 3 to 6 shift: "cdef" rises from row 2 and blanks replace it there.
  console.DeleteLine();
  EXPECT_EQ(console.RowText(1).substr(0, 10), "01cdef6789");
  EXPECT_EQ(console.RowText(2).substr(0, 10), "ab    ghij");
}

TEST(ScriptedBackend, ReadingPastTheScriptFailsWithTheScreen) {
  ScriptedBackend backend;
  Console console(backend);
  console.Write("Select command letter : ");
  backend.Type("A");
  EXPECT_EQ(console.ReadKeyByte(), 'A');
  try {
    console.ReadKeyByte();
    FAIL() << "expected ScriptExhausted";
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("Select command letter"), std::string::npos);
  }
}

}  // namespace
}  // namespace zephon
