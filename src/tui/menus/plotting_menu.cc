/*
 * Loops between an option list and the dialogue behind each key until Esc leaves it. Five of the
 * options go through two shared dialogues, AskAxisLimits for a pair of limits and then
 * AskTickMarks for the counts. Both take references into app.settings.plot, so accepted values
 * land in the settings at once and there is no later commit step. The limits must be asked first,
 * because the tick dialogue displays the new ones and works in the window that AskAxisLimits has
 * set. The toggles flip a flag, which the next drawing of the list makes visible.
 */
#include "tui/menus/plotting_menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/number_format.h"
#include "tui/plot/graphics_mode_menu.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/line_editor.h"

namespace zephon {

namespace {

// The closing parenthesis belongs to the text because the menu lines end in an open "(currently ".
std::string OnOff(bool on) { return on ? "on)" : "off)"; }

// One common format for dB, ohms and degrees keeps the tick column to its right aligned in both
// blocks of ShowResponseRanges.
std::string Level(float value) { return FormatFixed(value, 9, 2); }

// Draws the list from the present settings on each call, so a toggle needs no redraw of its own.
// It returns '0' to '9', 'A' or Esc and nothing else; PlottingMenu's switch depends on that.
char ShowPlottingMenu(App& app) {
  Console& console = app.console;
  const PlotSettings& plot = app.settings.plot;
  console.ClearWindow();
  SetContentWindow(app.screen, 8, 1);
  console.WriteLine("================= PLOTTING PARAMETERS MENU ================");
  console.WriteLine();
  console.WriteLine("   1  Display current settings");
  console.WriteLine("   2  Change freq scale and tick marks");
  console.WriteLine("   3  Change  dB  scale and tick marks");
  console.WriteLine("   4  Change  dB  phase and tick marks");
  console.WriteLine("   5  Change ohms scale and tick marks");
  console.WriteLine("   6  Change ohms phase and tick marks");
  console.WriteLine("   7  Toggle frequency axis grid lines      (currently " +
                    OnOff(plot.freqGridLines));
  console.WriteLine("   8  Toggle minor vertical axis grid lines (currently " +
                    OnOff(plot.minorVerticalGridLines));
  console.WriteLine("   9  Toggle major vertical axis grid lines (currently " +
                    OnOff(plot.majorVerticalGridLines));
  console.WriteLine("   0  Toggle display of plotting labels     (currently " +
                    OnOff(plot.plotLabels));
  console.WriteLine("   A  Set graphics mode for screen");
  console.WriteLine();
  console.WriteLine(" ESC  Return to main menu ");
  console.WriteLine();
  console.Write(" Select option : ");
  // Other keys are dropped without an echo or a redraw, and the wait goes on behind the same
  // prompt.
  for (;;) {
    const char k = ReadMenuKey(app.screen, true);
    if (k == key::kEsc) return k;
    if ((k >= '0' && k <= '9') || k == 'A') {
      console.Write(std::string(1, k));
      return k;
    }
  }
}

// Only the linear axis has tick counts to display; the logarithmic one has just its two limits.
void ShowFrequencyRanges(App& app) {
  Console& console = app.console;
  const PlotSettings& plot = app.settings.plot;
  console.ClearWindow();
  SetContentWindow(app.screen, 5, 1);
  console.WriteLine("LOGARITHMIC AND LINEAR FREQUENCY RANGES FOR PLOTTING");
  // The 52 is the length of the title above, so the two must be changed together.
  console.WriteLine(std::string(52, '~'));
  console.WriteLine("Log Fmin = " + FormatShortScientific(plot.logFMin));
  console.WriteLine("Log Fmax = " + FormatShortScientific(plot.logFMax));
  console.WriteLine();
  console.WriteLine("Lin Fmin = " + FormatShortScientific(plot.linFMin) +
                    "    No. major tics = " + FormatInteger(plot.linFreqMajorTicks));
  console.WriteLine("Lin Fmax = " + FormatShortScientific(plot.linFMax) +
                    "    No. minor tics = " + FormatInteger(plot.linFreqMinorTicks));
  console.WriteLine();
  // The scale in use is an analysis setting, not a plot setting. Text other than exactly "LOG" is
  // reported as linear.
  console.WriteLine(app.settings.analysis.scale == "LOG"
                        ? "Currently using LOGARITHMIC scale"
                        : "Currently using LINEAR scale");
  console.WriteLine();
  console.Write("Press any key to continue....");
  WaitMenuKey(app.screen, true);
}

// Prints the dB and the impedance values through one lambda, so a change to the layout reaches
// both blocks.
void ShowResponseRanges(App& app) {
  Console& console = app.console;
  const PlotSettings& p = app.settings.plot;
  console.ClearWindow();
  SetContentWindow(app.screen, 5, 1);
  // unit is four characters wide, so both blocks line up.
  const auto block = [&console](const std::string& title, const std::string& unit,
                                float min, float max, float phaseMin, float phaseMax,
                                int16_t minor, int16_t major, int16_t phaseMinor,
                                int16_t phaseMajor) {
    console.WriteLine(title);
    console.WriteLine(std::string(title.size(), '~'));
    // Each row pairs a limit with a tick count only to save space: the minor count stands beside
    // the minimum and the major count beside the maximum, but they do not depend on each other.
    console.WriteLine("Min " + unit + "  =" + Level(min) + "    No. minor tics " + unit +
                      "  = " + FormatInteger(minor));
    console.WriteLine("Max " + unit + "  =" + Level(max) + "    No. major tics " + unit +
                      "  = " + FormatInteger(major));
    console.WriteLine("Min phase =" + Level(phaseMin) +
                      "    No. minor tics phase = " + FormatInteger(phaseMinor));
    console.WriteLine("Max phase =" + Level(phaseMax) +
                      "    No. major tics phase = " + FormatInteger(phaseMajor));
    console.WriteLine();
  };
  // The four tick counts share one type, so a swapped pair would still compile. The order is
  // minor, major, phase minor, phase major, and the limits before them go min, max, phase min,
  // phase max.
  block("SPL RESPONSE RANGE FOR PLOTTING", "dB  ", p.dbMin, p.dbMax, p.dbPhaseMin,
        p.dbPhaseMax, p.dbMinorTicks, p.dbMajorTicks, p.dbPhaseMinorTicks,
        p.dbPhaseMajorTicks);
  block("IMPEDANCE RESPONSE RANGE FOR PLOTTING", "ohms", p.ohmsMin, p.ohmsMax,
        p.ohmsPhaseMin, p.ohmsPhaseMax, p.ohmsMinorTicks, p.ohmsMajorTicks,
        p.ohmsPhaseMinorTicks, p.ohmsPhaseMajorTicks);
  console.Write("Press any key to continue....");
  WaitMenuKey(app.screen, true);
}

// Runs three dialogues in a row: logarithmic limits, linear limits, then ticks for the linear axis
// alone.
void ChangeFrequencyAxes(App& app) {
  PlotSettings& p = app.settings.plot;
  AskAxisLimits(
      app, p.logFMin, p.logFMax, kSettingsLimits.logFrequencyAxis,
      {"Input new plotting limits for logarithmic frequency axis", "Current Fmin = ",
       "Current Fmax = ", AxisRangeText(kSettingsLimits.logFrequencyAxis),
       "Input new Fmin = ", "Input new Fmax = "});
  app.console.WriteLine();
  AskAxisLimits(app, p.linFMin, p.linFMax, kSettingsLimits.linFrequencyAxis,
                {"Input new plotting limits for linear frequency axis", "Current Fmin = ",
                 "Current Fmax = ", AxisRangeText(kSettingsLimits.linFrequencyAxis),
                 "Input new Fmin = ", "Input new Fmax = "});
  // By now linFMin and linFMax hold the values just entered, so the tick dialogue displays the new
  // range.
  AskTickMarks(app, p.linFreqMinorTicks, p.linFreqMajorTicks, "linear frequency axis",
               p.linFMin, p.linFMax);
}

// This and the three functions below follow one pattern: limits first, then ticks. They differ in
// the fields, the texts and the allowed range.
void ChangeDbAxis(App& app) {
  PlotSettings& p = app.settings.plot;
  AskAxisLimits(
      app, p.dbMin, p.dbMax, kSettingsLimits.dbAxis,
      {"Please input new dB plotting limits for vertical axis",
       "Current dB min = ", "Current dB max = ", AxisRangeText(kSettingsLimits.dbAxis),
       "Input new dB min = ", "Input new dB max = "});
  AskTickMarks(app, p.dbMinorTicks, p.dbMajorTicks, "dB scale", p.dbMin, p.dbMax);
}

// The allowed range is phaseAxis, which ChangeOhmsPhaseAxis uses too, so altering it there changes
// both phase axes.
void ChangeDbPhaseAxis(App& app) {
  PlotSettings& p = app.settings.plot;
  AskAxisLimits(app, p.dbPhaseMin, p.dbPhaseMax, kSettingsLimits.phaseAxis,
                {"Please input new dB phase plotting limits for vertical axis",
                 "Current dB phase min = ", "Current dB phase max = ",
                 AxisRangeText(kSettingsLimits.phaseAxis, " degrees"),
                 "Input new dB phase min = ", "Input new dB phase max = "});
  AskTickMarks(app, p.dbPhaseMinorTicks, p.dbPhaseMajorTicks, "dB phase scale",
               p.dbPhaseMin, p.dbPhaseMax);
}

void ChangeOhmsAxis(App& app) {
  PlotSettings& p = app.settings.plot;
  AskAxisLimits(app, p.ohmsMin, p.ohmsMax, kSettingsLimits.ohmsAxis,
                {"Please input new impedance plotting limits for vertical axis",
                 "Current impedance min = ", "Current impedance max = ",
                 AxisRangeText(kSettingsLimits.ohmsAxis),
                 "Input impedance min = ", "Input impedance max = "});
  AskTickMarks(app, p.ohmsMinorTicks, p.ohmsMajorTicks, "ohms scale", p.ohmsMin,
               p.ohmsMax);
}

// Keeps its own limits and ticks apart from the dB phase, although both are checked against the
// same phaseAxis range.
void ChangeOhmsPhaseAxis(App& app) {
  PlotSettings& p = app.settings.plot;
  AskAxisLimits(app, p.ohmsPhaseMin, p.ohmsPhaseMax, kSettingsLimits.phaseAxis,
                {"Please input new impedance phase plotting limits for vertical axis",
                 "Current impedance phase min = ", "Current impedance phase max = ",
                 AxisRangeText(kSettingsLimits.phaseAxis, " degrees"),
                 "Input impedance phase min = ", "Input impedance phase max = "});
  AskTickMarks(app, p.ohmsPhaseMinorTicks, p.ohmsPhaseMajorTicks, "ohms phase scale",
               p.ohmsPhaseMin, p.ohmsPhaseMax);
}

}  // namespace

// One decimal leaves two significant digits, so the screen can be coarser than the stored value:
// 1234 appears as " 1.2E+0003".
std::string FormatShortScientific(double value) { return FormatScientific(value, 1, 4); }

// Both numbers come from the limits object itself, so the text follows when a limit is changed.
// The unit is appended as it is and must bring its own leading blank.
std::string AxisRangeText(const RealLimits& limits, const std::string& unit) {
  return "New values must be in the range " + limits.LowText() + " to " +
         limits.HighText() + unit;
}

// There is no way out of the loop without a pair whose max is strictly above its min.
void AskAxisLimits(App& app, float& min, float& max, const RealLimits& limits,
                   const AxisLimitTexts& texts) {
  Console& console = app.console;
  console.ClearWindow();
  SetContentWindow(app.screen, 1, 1);
  // Since min and max refer to the settings themselves, reading the fields overwrites them; these
  // copies are what a refused pair is reset to.
  const float oldMin = min, oldMax = max;
  console.WriteLine(texts.title);
  console.WriteLine(std::string(texts.title.size(), '~'));
  console.WriteLine(texts.currentMinLabel + FormatFixed(min, 10, 2));
  console.WriteLine(texts.currentMaxLabel + FormatFixed(max, 10, 2));
  console.WriteLine();
  console.WriteLine(texts.rangeText);
  do {
    // With old limits 20 and 20000, entering 500 and 100 fails the test below, and the next round
    // proposes 20 and 20000 again. Equal values such as 50 and 50 are refused too. Because the
    // test is a negated "greater", a NaN would also repeat the questions.
    min = oldMin;
    max = oldMax;
    // The heading takes rows 1 to 6 and row 7 stays blank, so the prompts have fixed places in
    // rows 8 and 9. Both are erased to remove a refused entry; a longer heading would need new row
    // numbers here and in the two reads.
    for (int row = 8; row <= 9; ++row) {
      console.GotoXY(1, row);
      console.ClearToLineEnd();
    }
    // Each field is given only the axis range; how the two values relate is tested after both are
    // in.
    min = ReadRealField(app.console, min, limits.low, limits.high, 1, 8, texts.minPrompt,
                        2);
    max = ReadRealField(app.console, max, limits.low, limits.high, 1, 9, texts.maxPrompt,
                        2);
  } while (!(max > min));
  console.WriteLine();
}

// Clears the window but does not choose one, so it expects AskAxisLimits to have run just before.
// The two counts are not compared with each other or with the axis limits.
void AskTickMarks(App& app, int16_t& minor, int16_t& major, const std::string& axisName,
                  float min, float max) {
  Console& console = app.console;
  console.ClearWindow();
  console.WriteLine("Please input the new tick marks for the " + axisName);
  // 40 is the length of the fixed text above: "dB scale" adds 8 and gives 48 tildes.
  console.WriteLine(std::string(40 + axisName.size(), '~'));
  console.WriteLine("Minimum axis limit = " + FormatFixed(min, 10, 2));
  console.WriteLine("Maximum axis limit = " + FormatFixed(max, 10, 2));
  console.WriteLine();
  console.WriteLine("Current number of minor tick marks = " + FormatInteger(minor));
  console.WriteLine("Current number of major tick marks = " + FormatInteger(major));
  console.WriteLine();
  const IntegerLimits& limits = kSettingsLimits.tickMarks;
  console.WriteLine("New values must be in the range " + FormatInteger(limits.low) +
                    " to " + FormatInteger(limits.high));
  console.WriteLine();
  // The prompt rows follow the cursor instead of being fixed. The ten lines above put it in row 11
  // if none wraps, so the prompts use rows 11 and 12.
  const int y = console.WhereY();
  for (int row = y; row <= y + 1; ++row) {
    console.GotoXY(1, row);
    console.ClearToLineEnd();
  }
  minor = ReadIntField(app.console, minor, limits.low, limits.high, 1, y,
                       "Input new number of minor tick marks = ");
  major = ReadIntField(app.console, major, limits.low, limits.high, 1, y + 1,
                       "Input new number of major tick marks = ");
  // ShowPlottingMenu clears the window before it sets its own, so the window chosen here is the
  // one that gets cleared.
  SetContentWindow(app.screen, 0, 0);
}

void PlottingMenu(App& app) {
  PlotSettings& plot = app.settings.plot;
  for (;;) {
    const char option = ShowPlottingMenu(app);
    if (option == key::kEsc) return;
    // No default is needed, as the key has been filtered already; a new option must be added both
    // to that filter and here.
    switch (option) {
      case '1':
        // Two screens, each waiting for its own key before the menu returns.
        ShowFrequencyRanges(app);
        ShowResponseRanges(app);
        break;
      case '2':
        ChangeFrequencyAxes(app);
        break;
      case '3':
        ChangeDbAxis(app);
        break;
      case '4':
        ChangeDbPhaseAxis(app);
        break;
      case '5':
        ChangeOhmsAxis(app);
        break;
      case '6':
        ChangeOhmsPhaseAxis(app);
        break;
      case '7':
        plot.freqGridLines = !plot.freqGridLines;
        break;
      case '8':
        plot.minorVerticalGridLines = !plot.minorVerticalGridLines;
        break;
      case '9':
        plot.majorVerticalGridLines = !plot.majorVerticalGridLines;
        break;
      case '0':
        plot.plotLabels = !plot.plotLabels;
        break;
      case 'A':
        SelectGraphicsMode(app);
        break;
    }
    // Placed after the switch so that every option passes it, while Esc returns above and leaves
    // the flag as it was.
    app.state.saveSettingsOnExit = true;
  }
}

}  // namespace zephon
