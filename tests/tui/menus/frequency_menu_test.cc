/*
 * Feeds the frequency menu with typed keys and checks the screen, the analysis settings, the
 * frequency grid and the weighting that result. A Session prepares the app and zeroes both arrays,
 * a test may then adjust the settings, and Run queues the keys before it starts the menu. Run
 * tells two endings apart: true means the keys ran out while the menu waited, so the screen can be
 * read as it stood; false means the menu returned, and only then does gridChanged hold its answer.
 */
#include "tui/menus/frequency_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menu_session.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// The frequency menu, with the grid arrays blanked so that a rebuild shows.
struct Session : MenuSession {
  // The base constructor has already entered the work area when these fills run. With zeros in
  // place, a nonzero frequency or weighting after Run can only come from a rebuild.
  Session() {
    std::ranges::fill(GridOf(s.app).frequency, 0.0f);
    std::ranges::fill(StoreOf(s.app).weighting, 0.0f);
  }

  // Runs the menu; true when it stopped waiting for a key.
  bool Run(const std::string& keys) {
    // The keys must be queued before the menu starts, because it reads them while it runs.
    s.backend.Type(keys);
    // The assignment happens only if FrequencyMenu returns. When the script runs out, the
    // exception skips it and gridChanged keeps its earlier value.
    return StopsForKey([&] { gridChanged = FrequencyMenu(s.app); });
  }

  bool gridChanged = false;
};

using Lines = std::vector<std::string>;

TEST(FrequencyMenu, OptionList) {
  Session m;
  ASSERT_TRUE(m.Run(""));
  // The title stands on row 7 and the prompt on row 20, so option n is on row 8 + n.
  EXPECT_EQ(
      m.Rows(7, 20, 18),
      (Lines{"FREQUENCY RANGE AND ITERATION PARAMETERS MENU", std::string(45, '~'),
             "   1  Display current settings", "   2  Change frequency limits",
             "   3  Change number of subintervals",
             "   4  Change max number of iterations", "   5  Change allowable SPL error",
             "   6  Change allowable impedance error",
             "   7  Change to logarithmic scale", "   8  Change to linear scale", "",
             " ESC  Return to main menu", "", "Input option number :"}));
  // The prompt's 21 characters fill columns 18 to 38. The cursor waits at 40, leaving one blank
  // after the colon.
  EXPECT_EQ(m.s.backend.CursorColumn(), 40);
  EXPECT_EQ(m.s.backend.CursorRow(), 20);
}

TEST(FrequencyMenu, SettingsDisplayWithAGrid) {
  Session m;
  ASSERT_TRUE(m.Run("x91"));  // keys outside the menu are ignored
  // The 49 subintervals belong to a grid of 50 points, one more than the gaps between them.
  EXPECT_EQ(
      m.Rows(7, 23, 22),
      (Lines{"Currently set to LOGARITHMIC scale.", "", "Number of subintervals    = 49",
             "", "Fmin                      = 2.0000E+0001 Hz",
             "Fmax                      = 2.0000E+0004 Hz", "",
             "Max number of iterations  = 32000", "Allowable SPL error       = 0.5000 dB",
             "Allowable impedance error = 1.0000 %", "", "Max number of components  = 60",
             "Max number of variables   = 60", "Max number of SPK's       = 7",
             "Max number of DRIVER's    = 4", "", "Press any key to continue...."}));
  // Nothing is left of the menu in the columns the display does not use.
  EXPECT_EQ(m.s.Row(7, 18, 21), "    ");
}

// One option key and no more stops the menu at the option's first input field, with the present
// value already proposed there.
TEST(FrequencyMenu, OptionDialogues) {
  struct Case {
    const char* option;
    int firstRow;
    Lines lines;  // from column 18
  };
  // Option 2 lists an empty last line on purpose: row 14, below the Fmin prompt, must still be
  // blank while Fmin is being asked.
  const Case cases[] = {
      {"2",
       7,
       {"Minimum allowable frequency = 0.0001 Hz",
        "Maximum allowable frequency = 1.0E+6 Hz", "", "Current Fmin =  2.0000E+0001 Hz",
        "Current Fmax =  2.0000E+0004 Hz", "", "Input new Fmin = 20.00", ""}},
      {"3",
       7,
       {"Valid number of subintervals : 0 --> 100", "",
        "Current number of subintervals   = 49", "",
        "Input new number of subintervals = 49"}},
      {"4",
       7,
       {"Valid max number of iterations : 1 --> 32767", "", "",
        "Current max number of iterations   = 32000", "",
        "Input new max number of iterations = 32000"}},
      {"5",
       7,
       {"Valid allowable SPL error : 0.0001 dB --> 100.0 dB", "", "",
        "Current allowable SPL error   = 0.5000 dB", "",
        "Input new allowable SPL error = 0.5000"}},
      {"6",
       7,
       {"Valid allowable impedance error : 0.0001 % --> 1000.0 %", "", "",
        "Current allowable impedance error   = 1.0000 %", "",
        "Input new allowable impedance error = 1.0000"}},
  };
  for (const Case& c : cases) {
    Session m;
    ASSERT_TRUE(m.Run(c.option));
    // For option 2 this gives 7 + 8 - 1 = 14, the last row to compare.
    const int last = c.firstRow + static_cast<int>(c.lines.size()) - 1;
    EXPECT_EQ(m.Rows(c.firstRow, last, 18), c.lines) << "option " << c.option;
  }
}

// Each option completed with the proposals (Esc in every field), then Esc.
TEST(FrequencyMenu, OnlyGridOptionsMarkTheGrid) {
  // The flag grid stands for both the menu's return value and an actual rebuild; save is the mark
  // for storing the settings at exit.
  struct Case {
    const char* keys;
    bool grid;
    bool save;
  };
  // The blank in a key string leaves the settings display that follows an option. Option 2 needs
  // two Escs because it has two fields, while 7 and 8 have none.
  const Case cases[] = {
      {"1 ", false, false},    {"2\x1b\x1b ", true, true}, {"3\x1b ", true, true},
      {"4\x1b ", false, true}, {"5\x1b ", false, true},    {"6\x1b ", false, true},
      {"7 ", true, true},      {"8 ", true, true},         {"", false, false},
  };
  for (const Case& c : cases) {
    Session m;
    const AnalysisSettings before = m.s.app.settings.analysis;
    // Starting from the opposite of the expected answer makes the check fail if the menu's result
    // never reaches the flag.
    m.gridChanged = !c.grid;
    ASSERT_FALSE(m.Run(std::string(c.keys) + "\x1b")) << c.keys;
    EXPECT_EQ(m.gridChanged, c.grid) << c.keys;
    EXPECT_EQ(m.s.app.state.saveSettingsOnExit, c.save) << c.keys;
    // The grid is rebuilt only when marked (option 8 turns it linear).
    const float second = c.keys[0] == '8' ? 427.7551f : 23.027908f;
    // Point 2 is one step above Fmin. On the logarithmic scale it is 20 * 1000^(1/49) = 23.0279
    // Hz, on the linear one 20 + 19980/49 = 427.7551 Hz. An unmarked grid still shows the 0.0 from
    // the constructor.
    EXPECT_NEAR(GridOf(m.s.app).frequency[2], c.grid ? second : 0.0f, 1e-3) << c.keys;
    // Esc keeps the stored values, so the settings must compare equal even where the save mark is
    // set. Option 8 is left out because it really changes the scale.
    if (c.keys[0] != '8') {
      EXPECT_EQ(m.s.app.settings.analysis, before) << c.keys;
    }
    EXPECT_EQ(m.s.console.WindowLeft(), 2);
    EXPECT_EQ(m.s.console.WindowTop(), 6);
  }
}

TEST(FrequencyMenu, RejectedLimitsStartAgainFromTheOldPair) {
  {
    Session m;
    // 21000 and 1000 each lie within the allowed range, but as a pair Fmin exceeds Fmax. Neither
    // may be stored, and the dialogue proposes 20.00 again.
    ASSERT_TRUE(m.Run("21000\r1000\r"));
    EXPECT_EQ(m.s.app.settings.analysis.fMin, 20.0f);
    EXPECT_EQ(m.s.app.settings.analysis.fMax, 20000.0f);
    EXPECT_EQ(m.Rows(13, 14, 18), (Lines{"Input new Fmin = 20.00", ""}));
  }
  Session m;
  // The second pair is accepted, the blank leaves the settings display and Esc leaves the menu.
  ASSERT_FALSE(m.Run("21000\r1000\r100\r5000\r \x1b"));
  EXPECT_TRUE(m.gridChanged);
  const AnalysisSettings& a = m.s.app.settings.analysis;
  EXPECT_EQ(a.fMin, 100.0f);
  EXPECT_EQ(a.fMax, 5000.0f);
  EXPECT_EQ(a.pointCount, 50);
  // The arrays are used from index 1. Point 1 is 100 Hz and point 50 is 100 * 50 = 5000 Hz; the
  // tolerance scales with the frequency, to suit float values over this span.
  for (int i = 1; i <= 50; ++i) {
    const double expected = 100.0 * std::pow(50.0, (i - 1) / 49.0);
    EXPECT_NEAR(GridOf(m.s.app).frequency[i], expected, expected * 2e-6) << i;
    EXPECT_EQ(StoreOf(m.s.app).weighting[i], 1.0f);
  }
}

TEST(FrequencyMenu, NoSubintervalsGiveOneSingleFrequencyPoint) {
  {
    Session m;
    ASSERT_TRUE(m.Run("3101\r0\r"));  // 101 is refused, 0 leads to the single frequency
    EXPECT_EQ(m.Rows(7, 11, 18),
              (Lines{"Valid single frequency in range 0.0001 Hz to 1.0E+06 Hz", "",
                     "Current single frequency =  1.0000E+0003 Hz", "",
                     "Input new single frequency = 1000.00"}));
  }
  {
    // This is option 3 followed by the entry 0, not the number 30; 500 then answers the single
    // frequency prompt.
    Session m;
    ASSERT_TRUE(m.Run("30\r500\r"));
    EXPECT_EQ(m.Rows(7, 18, 22),
              (Lines{"Number of subintervals    = 0", "",
                     "Single frequency point    = 5.0000E+0002 Hz", "",
                     "Max number of iterations  = 32000",
                     "Allowable SPL error       = 0.5000 dB",
                     "Allowable impedance error = 1.0000 %", "",
                     "Max number of components  = 60", "Max number of variables   = 60",
                     "Max number of SPK's       = 7", "Max number of DRIVER's    = 4"}));
  }
  Session m;
  ASSERT_FALSE(m.Run("30\r500\r \x1b"));
  EXPECT_TRUE(m.gridChanged);
  // The point count is subintervals + 1, so 0 gives one point, just as 49 gives 50.
  EXPECT_EQ(m.s.app.settings.analysis.pointCount, 1);
  EXPECT_EQ(GridOf(m.s.app).frequency[1], 500.0f);
  EXPECT_EQ(StoreOf(m.s.app).weighting[1], 1.0f);
  EXPECT_EQ(GridOf(m.s.app).count, 1);
}

TEST(FrequencyMenu, LimitsWithoutSubintervalsAskOnlyTheSingleFrequency) {
  Session m;
  // Both fields are set by hand to keep them consistent, since no dialogue has run to derive one
  // from the other.
  m.s.app.settings.analysis.subintervals = 0;
  m.s.app.settings.analysis.pointCount = 1;
  // No settings display: the Esc after the entry leaves the menu.
  ASSERT_FALSE(m.Run("2750\r\x1b"));
  EXPECT_TRUE(m.gridChanged);
  EXPECT_EQ(m.s.app.settings.analysis.singleFrequency, 750.0f);
  // The range limits are kept untouched for a later return to a grid with subintervals.
  EXPECT_EQ(m.s.app.settings.analysis.fMin, 20.0f);
  EXPECT_EQ(GridOf(m.s.app).frequency[1], 750.0f);
}

}  // namespace
}  // namespace zephon
