/*
 * Tests the main menu: its layout, the keys it accepts and the exit question. MainMenu clears the
 * work area before it returns, so the menu can only be seen while it waits for a key.
 * WatchedBackend therefore calls a hook before each key byte is read, and the tests copy parts of
 * the screen there. Counting the reads tells them which question is on the screen.
 */
#include "tui/app/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/scripted_app.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// A scripted backend that lets the test look at the screen each time the
// program is about to read a key.
class WatchedBackend : public ScriptedBackend {
 public:
  std::function<void()> beforeRead;
  // An extended key is read as two bytes and so runs the hook twice.
  int ReadKeyByte() override {
    if (beforeRead) beforeRead();
    return ScriptedBackend::ReadKeyByte();
  }
};

struct WatchedApp {
  WatchedApp() { ApplyDefaultSettings(app.settings, app.state); }
  std::string Slice(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c)
      text += static_cast<char>(console.CellAt(c, row).code);
    return text;
  }
  // The order matters: console is built from backend and app from console, and members are
  // initialised in the order declared.
  WatchedBackend backend;
  Console console{backend};
  App app{console};
};

TEST(MainMenu, ShowsTheFourteenCommandsAtTheirPlaces) {
  WatchedApp w;
  std::vector<std::string> rows;
  w.backend.beforeRead = [&] {
    // Only the screen at the first read is kept: the full menu, before any key.
    if (rows.empty()) {
      for (int r = 1; r <= 25; ++r) rows.push_back(w.console.RowText(r));
    }
  };
  w.backend.Type("a");
  EXPECT_EQ(MainMenu(w.app), kInvokeEditor);
  const char* lines[14] = {
      "    A   Invoke editor",
      "    B   Plot system responses",
      "    C   List response tables",
      "    D   Directory of files",
      "    E   Change frequency range and optimizer parameters",
      "    F   Change plotting parameters",
      "    G   List component values",
      "    H   Begin optimization procedure",
      "    I   Read in new data file",
      "    J   Change target SPL coordinates",
      "    K   Change target SPL sensitivity",
      "    L   Change active directory",
      "    M   Recalculate system transfer functions",
      "    N   Exit program",
  };
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[5], "║" + std::string(78, ' ') + "║") << "row 6 stays empty";
  for (int i = 0; i < 14; ++i) {
    const std::string expected = "║" + std::string(14, ' ') + lines[i] +
                                 std::string(64 - std::string(lines[i]).size(), ' ') +
                                 "║";
    EXPECT_EQ(rows[6 + i], expected) << "row " << 7 + i;
  }
  EXPECT_EQ(rows[20], "║" + std::string(78, ' ') + "║");
  // RowText is UTF-8: the frame character takes 3 bytes, then come 14 blanks and the 24 characters
  // of the prompt. On the screen the prompt ends in column 39, so the next test looks for an echo
  // in column 40.
  EXPECT_EQ(rows[21].substr(0, 3 + 14 + 24),
            "║" + std::string(14, ' ') + "Select command letter : ");
  EXPECT_NE(rows[1].find("  9:05:07 pm "), std::string::npos) << "the frame is drawn";
  // The command's work area is left cleared and set.
  EXPECT_EQ(w.console.RowText(7), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(w.console.WindowLeft(), 2);
  EXPECT_EQ(w.console.WindowTop(), 6);
}

TEST(MainMenu, KeysOutsideTheLettersAreIgnoredAndNotEchoed) {
  WatchedApp w;
  std::vector<std::string> echoes;
  w.backend.beforeRead = [&] { echoes.push_back(w.Slice(22, 40, 40)); };
  w.backend.Type("1");
  w.backend.Key(key::kEsc);
  w.backend.ExtendedKey(key::kF1);  // two bytes, one key
  w.backend.Type("oz\rm");
  EXPECT_EQ(MainMenu(w.app), kRecalculate);
  // Eight reads: 1, Esc, two bytes for F1, o, z, Enter and m.
  ASSERT_EQ(echoes.size(), 8u);
  for (const std::string& echo : echoes) EXPECT_EQ(echo, " ");
}

TEST(MainMenu, ExitIsConfirmedWithY) {
  WatchedApp w;
  std::string question;
  int reads = 0;
  w.backend.beforeRead = [&] {
    // The first read takes the n that chooses the exit, so the question is on the screen at the
    // second.
    if (++reads == 2) question = w.console.RowText(15);
  };
  w.backend.Type("nY");
  EXPECT_EQ(MainMenu(w.app), kExitProgram);
  EXPECT_EQ(question, "║" + std::string(20, ' ') +
                          "Do you really want to exit ? <Y/N> : N" +
                          std::string(20, ' ') + "║");
}

TEST(MainMenu, DecliningTheExitRedrawsTheMenuWithoutTheFrame) {
  // Enter accepts the proposed N, and typing N gives the same answer.
  for (const char* decline : {"N\r", "NN"}) {
    WatchedApp w;
    int reads = 0;
    std::string menuRowAfter;
    std::string markAfter;
    w.backend.beforeRead = [&] {
      ++reads;
      // The mark sits in the frame's corner, where drawing the frame again would overwrite it.
      // Read 3 is the first one after the refusal, with the menu back.
      if (reads == 2) w.console.SetCell(1, 1, Cell{'#', 0x07});  // while asking
      if (reads == 3) {
        menuRowAfter = w.console.RowText(7);
        markAfter = w.Slice(1, 1, 1);
      }
    };
    w.backend.Type(decline);
    w.backend.Type("Qb");
    EXPECT_EQ(MainMenu(w.app), kPlotResponses) << decline;
    EXPECT_EQ(markAfter, "#") << "the frame was not drawn again";
    EXPECT_EQ(menuRowAfter.substr(0, 3 + 14 + 21),
              "║" + std::string(14, ' ') + "    A   Invoke editor");
    EXPECT_EQ(w.console.RowText(15), "║" + std::string(78, ' ') + "║");
  }
}

}  // namespace
}  // namespace zephon
