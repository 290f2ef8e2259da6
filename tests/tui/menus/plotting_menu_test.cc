/*
 * Types keys into the plotting menu and checks its pages, its dialogues and the plot settings they
 * leave behind, along with the short scientific number form used on the display page. Run starts
 * the menu on a fresh session and returns true if the keys ran out during a wait, false if the
 * menu was left. Tests of screen text therefore end their script early, while tests of a completed
 * option finish it with Esc. Settings that a test presets must be written before Run.
 */
#include "tui/menus/plotting_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/number_format.h"
#include "menu_session.h"
#include "support/scripted_app.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

using Lines = std::vector<std::string>;

// The settings start from their defaults and the save mark starts cleared, so a set mark comes
// from the menu itself.
struct Session : MenuSession {
  // Runs the menu; true when it stopped waiting for a key.
  bool Run(const std::string& keys) {
    s.backend.Type(keys);
    return StopsForKey([&] { PlottingMenu(s.app); });
  }
};

// Q is no option, so the menu must ignore it and keep waiting with the list unchanged.
TEST(PlottingMenu, OptionListShowsTheSwitches) {
  Session m;
  ASSERT_TRUE(m.Run("Q"));
  EXPECT_EQ(
      m.Rows(7, 23, 10),
      (Lines{"================= PLOTTING PARAMETERS MENU ================", "",
             "   1  Display current settings", "   2  Change freq scale and tick marks",
             "   3  Change  dB  scale and tick marks",
             "   4  Change  dB  phase and tick marks",
             "   5  Change ohms scale and tick marks",
             "   6  Change ohms phase and tick marks",
             "   7  Toggle frequency axis grid lines      (currently on)",
             "   8  Toggle minor vertical axis grid lines (currently off)",
             "   9  Toggle major vertical axis grid lines (currently on)",
             "   0  Toggle display of plotting labels     (currently on)",
             "   A  Set graphics mode for screen", "", " ESC  Return to main menu", "",
             " Select option :"}));
  // The prompt is 16 characters long from column 10, so it ends at 25. The cursor stands at 27,
  // after one blank.
  EXPECT_EQ(m.s.backend.CursorColumn(), 27);
  EXPECT_EQ(m.s.backend.CursorRow(), 23);
}

TEST(PlottingMenu, TogglesInvertTheirSwitchAndMarkForSaving) {
  Session m;
  // Four separate options are pressed in a row; a toggle takes effect at once and asks nothing
  // further.
  ASSERT_TRUE(m.Run("7890"));
  const PlotSettings& p = m.s.app.settings.plot;
  EXPECT_FALSE(p.freqGridLines);
  EXPECT_TRUE(p.minorVerticalGridLines);
  EXPECT_FALSE(p.majorVerticalGridLines);
  EXPECT_FALSE(p.plotLabels);
  // Options 7, 8, 9 and 0 stand on rows 15 to 18. Their state text begins 44 characters into the
  // line, at column 10 + 44 = 54, so this shows that the list is redrawn after a toggle.
  EXPECT_EQ(m.Rows(15, 18, 54), (Lines{"(currently off)", "(currently on)",
                                       "(currently off)", "(currently off)"}));
  EXPECT_TRUE(m.s.app.state.saveSettingsOnExit);

  // Two presses restore the default, yet the save mark stays set: it records that an option was
  // used, not that a value differs.
  Session twice;
  ASSERT_FALSE(twice.Run("77\x1b"));
  EXPECT_EQ(twice.s.app.settings.plot, PlotSettings{});
  EXPECT_TRUE(twice.s.app.state.saveSettingsOnExit);

  // Leaving at once is the counterpart, where the mark must remain cleared.
  Session none;
  ASSERT_FALSE(none.Run("\x1b"));
  EXPECT_FALSE(none.s.app.state.saveSettingsOnExit);
}

// The display has two pages. One key leads from the first to the second and another back to the
// menu, so the number of blanks after the 1 selects where a run stops.
TEST(PlottingMenu, DisplayPages) {
  Session m;
  m.s.app.settings.plot.dbPhaseMin = -12.5f;
  // 1234 is shown as 1.2E+0003, which proves that the page prints the stored value in the short
  // form and not a fixed text.
  m.s.app.settings.plot.linFMin = 1234.0f;
  ASSERT_TRUE(m.Run("1"));
  EXPECT_EQ(
      m.Rows(7, 17, 7),
      (Lines{"LOGARITHMIC AND LINEAR FREQUENCY RANGES FOR PLOTTING", std::string(52, '~'),
             "Log Fmin =  2.0E+0001", "Log Fmax =  2.0E+0004", "",
             "Lin Fmin =  1.2E+0003    No. major tics = 5",
             "Lin Fmax =  2.0E+0004    No. minor tics = 5", "",
             "Currently using LOGARITHMIC scale", "", "Press any key to continue...."}));
  Session page2;
  // The value has a fraction and a sign so that the fixed two-decimal column is checked with both.
  page2.s.app.settings.plot.dbPhaseMin = -12.5f;
  page2.s.app.settings.analysis.scale = "LIN";
  ASSERT_TRUE(page2.Run("1 "));
  EXPECT_EQ(page2.Rows(7, 21, 7),
            (Lines{"SPL RESPONSE RANGE FOR PLOTTING", std::string(31, '~'),
                   "Min dB    =    75.00    No. minor tics dB    = 5",
                   "Max dB    =   100.00    No. major tics dB    = 5",
                   "Min phase =   -12.50    No. minor tics phase = 9",
                   "Max phase =   180.00    No. major tics phase = 2", "",
                   "IMPEDANCE RESPONSE RANGE FOR PLOTTING", std::string(37, '~'),
                   "Min ohms  =     0.00    No. minor tics ohms  = 5",
                   "Max ohms  =    50.00    No. major tics ohms  = 5",
                   "Min phase =   -90.00    No. minor tics phase = 9",
                   "Max phase =    90.00    No. major tics phase = 2", "",
                   "Press any key to continue...."}));
  Session both;
  both.s.app.settings.analysis.scale = "LIN";
  ASSERT_FALSE(both.Run("1  \x1b"));
  EXPECT_TRUE(both.s.app.state.saveSettingsOnExit);  // though nothing changed
}

// The form has one decimal, a four-digit exponent and a leading place for the sign, so positive
// and negative numbers take the same width.
TEST(PlottingMenu, ShortScientificForm) {
  EXPECT_EQ(FormatShortScientific(20.0), " 2.0E+0001");
  EXPECT_EQ(FormatShortScientific(0.0), " 0.0E+0000");
  // Rounding 1.9999 to one decimal gives 2.0 with the exponent still 4; the mantissa must not be
  // cut to 1.9.
  EXPECT_EQ(FormatShortScientific(19999.0), " 2.0E+0004");
  EXPECT_EQ(FormatShortScientific(0.00015), " 1.5E-0004");
  EXPECT_EQ(FormatShortScientific(-1.0e6), "-1.0E+0006");
}

// An axis option is a chain: both limits first, then the two tick counts. The first run stops at
// the limits and the second goes on to the ticks.
TEST(PlottingMenu, AxisAndTickDialogues) {
  Session m;
  ASSERT_TRUE(m.Run("3"));
  EXPECT_EQ(m.Rows(7, 15, 3),
            (Lines{"Please input new dB plotting limits for vertical axis",
                   std::string(53, '~'), "Current dB min =      75.00",
                   "Current dB max =     100.00", "",
                   "New values must be in the range -100.0 to 1.0E+06", "",
                   "Input new dB min = 75.00", ""}));
  Session ticks;
  // The two Escs keep the minimum and the maximum, which counts as a valid pair and opens the tick
  // dialogue.
  ASSERT_TRUE(ticks.Run("3\x1b\x1b"));
  EXPECT_EQ(
      ticks.Rows(7, 17, 3),
      (Lines{"Please input the new tick marks for the dB scale", std::string(48, '~'),
             "Minimum axis limit =      75.00", "Maximum axis limit =     100.00", "",
             "Current number of minor tick marks = 5",
             "Current number of major tick marks = 5", "",
             "New values must be in the range 0 to 100", "",
             "Input new number of minor tick marks = 5"}));
}

// Every axis dialogue states the range its limits are asked within.
TEST(PlottingMenu, AxisDialoguesStateTheirRanges) {
  struct Case {
    const char* keys;
    const char* range;
  };
  // The second entry accepts both proposed limits of the logarithmic axis with Enter and so
  // reaches the linear axis. Only there may a limit be 0.0, which has no place on a logarithmic
  // scale.
  const Case cases[] = {
      {"2", "New values must be in the range 0.0001 to 1.0E+6"},
      {"2\r\r", "New values must be in the range 0.0 to 1.0E+6"},
      {"3", "New values must be in the range -100.0 to 1.0E+06"},
      {"4", "New values must be in the range -180.0 to 180.0 degrees"},
      {"5", "New values must be in the range 0 to 10000.0"},
      {"6", "New values must be in the range -180.0 to 180.0 degrees"},
  };
  for (const Case& c : cases) {
    Session m;
    ASSERT_TRUE(m.Run(c.keys)) << c.keys;
    // The range text stands on row 12 in all of these dialogues, below the title, its underline,
    // the two current values and a blank.
    EXPECT_EQ(m.Rows(12, 12, 3), Lines{c.range}) << c.keys;
  }
}

// Each axis option: a pair with min equal to max is refused and asked again
// from the old values, a good pair is kept, and both tick counts follow
// (101 refused, 0 and 100 accepted).
TEST(PlottingMenu, AxisOptionsRefuseEqualLimits) {
  // Pointers to members let one test body address the four fields of whichever axis the option
  // edits.
  struct Case {
    const char* option;
    float PlotSettings::*min;
    float PlotSettings::*max;
    int16_t PlotSettings::*minor;
    int16_t PlotSettings::*major;
    const char* equal;  // a value inside the range entered as both limits
    float newMin, newMax;
  };
  // The new limits are the ends of the stated ranges, so their acceptance shows that the bounds
  // themselves are allowed.
  const Case cases[] = {
      {"3", &PlotSettings::dbMin, &PlotSettings::dbMax, &PlotSettings::dbMinorTicks,
       &PlotSettings::dbMajorTicks, "80", -100.0f, 1.0e6f},
      {"4", &PlotSettings::dbPhaseMin, &PlotSettings::dbPhaseMax,
       &PlotSettings::dbPhaseMinorTicks, &PlotSettings::dbPhaseMajorTicks, "0", -180.0f,
       180.0f},
      {"5", &PlotSettings::ohmsMin, &PlotSettings::ohmsMax, &PlotSettings::ohmsMinorTicks,
       &PlotSettings::ohmsMajorTicks, "10", 0.0f, 10000.0f},
      {"6", &PlotSettings::ohmsPhaseMin, &PlotSettings::ohmsPhaseMax,
       &PlotSettings::ohmsPhaseMinorTicks, &PlotSettings::ohmsPhaseMajorTicks, "-45",
       -180.0f, 180.0f},
  };
  for (const Case& c : cases) {
    // A default-constructed copy supplies the old values, which a refused pair must leave in
    // place.
    const PlotSettings defaults;
    const std::string equal = std::string(c.equal) + "\r";
    {
      Session m;
      // The keys end right after the refusal, so the menu is waiting for the minimum again and the
      // settings can be checked before a good pair arrives.
      ASSERT_TRUE(m.Run(c.option + equal + equal));
      EXPECT_EQ(m.s.app.settings.plot.*c.min, defaults.*c.min) << c.option;
      EXPECT_EQ(m.s.app.settings.plot.*c.max, defaults.*c.max) << c.option;
    }
    Session m;
    const std::string limits =
        FormatFixed(c.newMin, 1, 2) + "\r" + FormatFixed(c.newMax, 1, 2) + "\r";
    // Beyond the range on either side is refused too.
    const std::string below = FormatFixed(c.newMin - 1.0f, 1, 2) + "\r";
    // For option 3 the entries run: 80 and 80 refused as a pair, -101 refused on its own, -100 and
    // 1000000 kept, 101 refused, 0 as the minor count, 100 as the major count, then Esc out of the
    // menu. A refused single value repeats its own field, so the later entries still land where
    // they belong.
    ASSERT_FALSE(m.Run(c.option + equal + equal + below + limits + "101\r0\r100\r\x1b"))
        << c.option;
    const PlotSettings& p = m.s.app.settings.plot;
    EXPECT_EQ(p.*c.min, c.newMin) << c.option;
    EXPECT_EQ(p.*c.max, c.newMax) << c.option;
    EXPECT_EQ(p.*c.minor, 0) << c.option;
    EXPECT_EQ(p.*c.major, 100) << c.option;
    EXPECT_TRUE(m.s.app.state.saveSettingsOnExit);
  }
}

TEST(PlottingMenu, OptionALeadsToTheGraphicsModeMenu) {
  Session m;
  // A opens the mode menu, 13 with Enter is its answer, and the Esc is then read by the plotting
  // menu.
  ASSERT_FALSE(m.Run("A13\r\x1b"));
  EXPECT_EQ(m.s.app.settings.plot.graphicsMode, 13);
  EXPECT_TRUE(m.s.app.state.saveSettingsOnExit);

  // Back in the menu nothing of the mode list is left beside it.
  Session back;
  ASSERT_TRUE(back.Run("A2\r"));
  // The menu's text begins at column 10. Columns 2 to 9 are checked separately because drawing the
  // list alone would not overwrite them.
  for (int row = 7; row <= 23; ++row)
    EXPECT_EQ(back.s.Row(row, 2, 9), std::string(8, ' ')) << row;
  EXPECT_EQ(back.Rows(19, 19, 10), Lines{"   A  Set graphics mode for screen"});
  EXPECT_EQ(back.Rows(7, 7, 10),
            Lines{"================= PLOTTING PARAMETERS MENU ================"});
}

// Option 2 asks for three pairs in turn. Esc keeps each maximum at 20000, and the last Esc leaves
// the menu. The key string is split because a digit written directly after \x1b would be read as
// part of the hexadecimal escape.
TEST(PlottingMenu, FrequencyOptionWalksBothAxesAndTheLinearTicks) {
  Session m;
  m.s.app.settings.analysis.scale = "LIN";
  // Log axis: 0.00001 refused, 0.0001 taken; lin axis: 0.0 taken, a pair of
  // equal limits refused first; then the linear-axis ticks.
  ASSERT_FALSE(
      m.Run("2"
            "0.00001\r0.0001\r\x1b"
            "500\r500\r0\r\x1b"
            "3\r4\r\x1b"));
  const PlotSettings& p = m.s.app.settings.plot;
  EXPECT_EQ(p.logFMin, 0.0001f);
  EXPECT_EQ(p.logFMax, 20000.0f);
  EXPECT_EQ(p.linFMin, 0.0f);
  EXPECT_EQ(p.linFMax, 20000.0f);
  EXPECT_EQ(p.linFreqMinorTicks, 3);
  EXPECT_EQ(p.linFreqMajorTicks, 4);
  // The linear frequency ticks have their own fields, so the dB axis must keep its default count.
  EXPECT_EQ(p.dbMinorTicks, 5);
}

}  // namespace
}  // namespace zephon
