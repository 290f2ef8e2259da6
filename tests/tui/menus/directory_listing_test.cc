#include "tui/menus/directory_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "menu_session.h"
#include "support/home_variable.h"
#include "support/scripted_app.h"
#include "tui/menus/directory_mask.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

TEST(DirectoryMask, MatchesShellWildcardsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},  // every name, dot or not
      {"*.*", "demo.dat", true},
      {"*.DAT", "demo.dat", true},
      {"*.dat", "DEMO.DAT", true},
      {"DEMO.*", "demo.dat", true},
      {"*.DAT", "demo.data", false},
      {"D*.TXT", "demo.dat", false},
      {"WOOFER?.DAT", "woofer1.dat", true},
      {"*", "anything.at.all", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST(DirectoryMask, EmptyMaskOrDirectoryGetsEveryName) {
  EXPECT_EQ(CompleteMask(""), "*.*");
  EXPECT_EQ(CompleteMask("data/"), "data/*.*");
  EXPECT_EQ(CompleteMask("/"), "/*.*");
  EXPECT_EQ(CompleteMask("*.DAT"), "*.DAT");
  EXPECT_EQ(CompleteMask("data"), "data");
}

TEST(DirectoryMask, ListsNormalFilesInNameOrder) {
  TempDirectory dir;
  for (const char* name : {"b.dat", "A.DAT", "c.txt", ".hidden.dat", "notes"})
    dir.AddFile(name);
  dir.AddDirectory("sub.dat");
  std::filesystem::create_symlink(dir.Path() + "/c.txt", dir.Path() + "/link.dat");
  std::filesystem::create_symlink(dir.Path() + "/sub.dat", dir.Path() + "/dirlink.dat");

  using Names = std::vector<std::string>;
  EXPECT_EQ(MatchingFiles(dir.Path() + "/*.*"),
            (Names{"A.DAT", "b.dat", "c.txt", "link.dat", "notes"}));
  EXPECT_EQ(MatchingFiles(dir.Path() + "/*.dat"), (Names{"A.DAT", "b.dat", "link.dat"}));
  EXPECT_EQ(MatchingFiles(dir.Path() + "/missing/*.*"), Names{});

  WorkingDirectoryGuard guard;
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(MatchingFiles("*.TXT"), Names{"c.txt"});

  HomeVariable home(dir.Path().c_str());
  EXPECT_EQ(MatchingFiles("~/*.TXT"), Names{"c.txt"});
}

// A screen with a different character and attribute in every cell, so that
// any cell the box fails to put back shows.
void FillScreen(Console& console) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      console.SetCell(column, row,
                      Cell{static_cast<uint8_t>(33 + (column * 7 + row * 13) % 90),
                           static_cast<uint8_t>((column + row) % 128)});
    }
  }
}

class DirectoryListingTest : public ::testing::Test {
 protected:
  // Runs the listing with keys over a busy screen, the window and cursor of
  // the main menu; true when it stopped waiting for more keys.
  bool Run(const std::string& keys) {
    FillScreen(s.console);
    before = s.console.Cells();
    SetContentWindow(s.app.screen, 14, 1);
    s.console.GotoXY(25, 16);
    s.backend.Type(keys);
    return StopsForKey([&] { DirectoryListing(s.app); });
  }

  void ExpectScreenRestored() {
    EXPECT_TRUE(s.console.Cells() == before);
    EXPECT_EQ(s.console.WindowLeft(), 16);
    EXPECT_EQ(s.console.WindowTop(), 7);
    EXPECT_EQ(s.console.WhereX(), 25);
    EXPECT_EQ(s.console.WhereY(), 16);
  }

  // The row's text inside the box frame, columns 6 to 75.
  std::string Inside(int row) const { return s.Row(row, 6, 75); }

  ScriptedApp s;
  ScreenCells before{};
};

std::string Padded(std::string text, size_t width = 70) {
  text.resize(width, ' ');
  return text;
}

TEST_F(DirectoryListingTest, DrawsFramedBoxWithMaskField) {
  ASSERT_TRUE(Run(""));
  std::string top = "╔", bottom = "╚";
  for (int i = 0; i < 70; ++i) top += "═", bottom += "═";
  EXPECT_EQ(s.Row(6, 5, 76), top + "╗");
  EXPECT_EQ(s.Row(7, 5, 76), "║" + Padded(" Directory mask:   *.*") + "║");
  for (int row = 8; row <= 22; ++row)
    EXPECT_EQ(s.Row(row, 5, 76), "║" + Padded("") + "║");
  EXPECT_EQ(s.Row(23, 5, 76), bottom + "╝");
  // Outside the box nothing moved.
  EXPECT_EQ(s.console.CellAt(4, 6), before[5][3]);
  EXPECT_EQ(s.console.CellAt(77, 23), before[22][76]);
  EXPECT_EQ(s.console.CellAt(40, 24), before[23][39]);
  // The cursor sits after the proposed mask, in the start-up shape.
  EXPECT_EQ(s.backend.CursorColumn(), 28);
  EXPECT_EQ(s.backend.CursorRow(), 7);
  EXPECT_TRUE(s.backend.CursorVisible());
}

TEST_F(DirectoryListingTest, ColoursFollowTheDisplay) {
  for (bool colour : {true, false}) {
    ScriptedApp t;
    t.app.state.colourDisplay = colour;
    ASSERT_TRUE(StopsForKey([&] { DirectoryListing(t.app); }));
    const ListingColours expected =
        colour ? ListingColours{0x1E, 0x5E, 0x1F} : ListingColours{0x0F, 0x70, 0x10};
    EXPECT_EQ(t.console.CellAt(5, 6).attribute, expected.frame) << colour;
    EXPECT_EQ(t.console.CellAt(76, 15).attribute, expected.frame) << colour;
    EXPECT_EQ(t.console.CellAt(7, 7).attribute, expected.prompt) << colour;
    EXPECT_EQ(t.console.CellAt(25, 7).attribute, expected.text) << colour;
    EXPECT_EQ(t.console.CellAt(40, 15).attribute, expected.text) << colour;
  }
}

TEST_F(DirectoryListingTest, EscOrCtrlUClosesAtOnceAndKeepsTheMask) {
  for (const char* keys : {"\x1b", "ab\x15"}) {
    s.app.state.directoryMask = "*.DAT";
    ASSERT_FALSE(Run(keys)) << "no closing prompt expected";
    ExpectScreenRestored();
    EXPECT_EQ(s.app.state.directoryMask, "*.DAT");
  }
}

TEST_F(DirectoryListingTest, NoMatchSaysSoAndWaits) {
  TempDirectory dir;
  const std::string mask = dir.Path() + "/*.XYZ";
  ASSERT_TRUE(Run(mask + "\r"));
  EXPECT_EQ(Inside(11), Padded(" No entry found"));
  EXPECT_EQ(Inside(22), Padded(" Please press any key to continue"));
  ASSERT_FALSE(Run(mask + "\r "));
  ExpectScreenRestored();
  EXPECT_EQ(s.app.state.directoryMask, mask);
}

// The name at position i of a page (0-based) starts at column 7 + 14 (i % 5)
// of row 8 + i / 5.
std::string NameRow(const std::vector<std::string>& names) {
  std::string row = " ";
  for (const std::string& name : names) row += Padded(name, 14);
  return Padded(row);
}

TEST_F(DirectoryListingTest, PagesOfSeventyNames) {
  TempDirectory dir;
  for (int i = 1; i <= 71; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%02d.DAT", i);
    dir.AddFile(name);
  }
  dir.AddFile("a-very-long-name.txt");
  const std::string keys = dir.Path() + "/*.dat\r";

  ASSERT_TRUE(Run(keys));  // waiting at "More ...."
  EXPECT_EQ(Inside(8), NameRow({"F01.DAT", "F02.DAT", "F03.DAT", "F04.DAT", "F05.DAT"}));
  EXPECT_EQ(Inside(21), NameRow({"F66.DAT", "F67.DAT", "F68.DAT", "F69.DAT", "F70.DAT"}));
  EXPECT_EQ(Inside(22), Padded(" More ...."));
  EXPECT_EQ(s.console.CellAt(7, 22).attribute, 0x5E);

  ASSERT_TRUE(Run(keys + " "));  // the next page, then the closing prompt
  EXPECT_EQ(Inside(8), NameRow({"F71.DAT"}));
  for (int row = 9; row <= 21; ++row) EXPECT_EQ(Inside(row), Padded("")) << row;
  EXPECT_EQ(Inside(22), Padded(" Please press any key to continue"));

  ASSERT_FALSE(Run(keys + "  "));
  ExpectScreenRestored();
  EXPECT_EQ(s.app.state.directoryMask, dir.Path() + "/*.dat");
}

TEST_F(DirectoryListingTest, ExactlySeventyNamesGiveAnEmptySecondPage) {
  TempDirectory dir;
  for (int i = 1; i <= 70; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%02d", i);
    dir.AddFile(name);
  }
  dir.AddFile("a-very-long-name.txt");
  const std::string keys = dir.Path() + "/f*\r";
  ASSERT_TRUE(Run(keys));
  EXPECT_EQ(Inside(22), Padded(" More ...."));
  ASSERT_TRUE(Run(keys + " "));
  for (int row = 8; row <= 21; ++row) EXPECT_EQ(Inside(row), Padded("")) << row;
  EXPECT_EQ(Inside(22), Padded(" Please press any key to continue"));
}

TEST_F(DirectoryListingTest, LongNamesAreCutToTheirColumn) {
  TempDirectory dir;
  dir.AddFile("a-very-long-name.txt");
  dir.AddFile("b.txt");
  ASSERT_TRUE(Run(dir.Path() + "/\r"));
  EXPECT_EQ(Inside(8), NameRow({"a-very-long-", "b.txt"}));
  EXPECT_EQ(s.app.state.directoryMask, dir.Path() + "/*.*");
}

TEST_F(DirectoryListingTest, EmptyMaskListsTheCurrentDirectory) {
  TempDirectory dir;
  dir.AddFile("ONE.DAT");
  WorkingDirectoryGuard guard;
  std::filesystem::current_path(dir.Path());
  ASSERT_TRUE(Run(std::string("\b\b\b\r")));
  EXPECT_EQ(Inside(8), NameRow({"ONE.DAT"}));
  EXPECT_EQ(s.app.state.directoryMask, "*.*");
}

TEST(DirectoryListingMaskField, EditingKeys) {
  struct Case {
    std::vector<int> keys;  // -n is the extended key with scan code n
    const char* mask;
  };
  const int left = -key::kLeft, right = -key::kRight, del = -key::kDel,
            home = -key::kHome;
  const Case cases[] = {
      {{'a', 'b', 'c'}, "abc"},  // the first character replaces the proposal
      {{left, 'X'}, "*.X*"},     // an editing key first keeps it
      {{19, 'X'}, "*.X*"},       // Ctrl-S as Left
      {{left, left, left, left, 'X'}, "X*.*"},  // not before the first place
      {{left, 4, 4, 'X'}, "*.*X"},              // Ctrl-D, not beyond the end
      {{right, 'X'}, "*.*X"},
      {{8, 8}, "*"},              // Backspace
      {{left, left, del}, "**"},  // Del at the cursor
      {{left, 127}, "*."},        // the delete code itself
      {{del}, "*.*"},             // Del at the end does nothing
      {{'?', 'x'}, "*.*x"},       // '?' is ignored but ends the proposal
      {{home, 'x'}, "*.*x"},      // Home is not one of the field's keys
      {{' ', 'x'}, "*.*x"},
      {{'d', 'a', 't', 'a', '/'}, "data/*.*"},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    for (int k : c.keys) {
      if (k < 0) {
        s.backend.ExtendedKey(-k);
      } else {
        s.backend.Key(k);
      }
    }
    s.backend.Type("\r");
    // Whatever the mask lists, the closing prompt is the last wait.
    EXPECT_TRUE(StopsForKey([&] { DirectoryListing(s.app); })) << c.mask;
    EXPECT_EQ(s.app.state.directoryMask, c.mask);
  }
}

TEST(DirectoryListingMaskField, HoldsFiftyCharacters) {
  ScriptedApp s;
  s.backend.Type(std::string(55, 'z') + "\r");
  EXPECT_TRUE(StopsForKey([&] { DirectoryListing(s.app); }));
  EXPECT_EQ(s.app.state.directoryMask, std::string(50, 'z'));

  // Completed, the mask would outgrow the field: it is kept as typed.
  ScriptedApp t;
  const std::string typed = "/" + std::string(48, 'z') + "/";
  t.backend.Type(typed + "\r");
  EXPECT_TRUE(StopsForKey([&] { DirectoryListing(t.app); }));
  EXPECT_EQ(t.app.state.directoryMask, typed);
  EXPECT_EQ(t.Row(11, 7, 20), "No entry found");
}

}  // namespace
}  // namespace zephon
