/*
 * Lets the user edit the analysis settings and then brings the frequency grid in line with them.
 * FrequencyMenu loops over ShowFrequencyMenu, which returns a checked key, and sends it to an Ask
 * function that writes straight into app.settings.analysis; ShowFrequencySettings usually shows
 * the result. The design is not told during the loop: on Esc, BringGridUpToDate recomputes the
 * point count and hands the settings over once. Zero subintervals stands for a single frequency
 * throughout and changes both the questions and the display.
 */
#include "tui/menus/frequency_menu.h"

#include <string>

#include "core/base/number_format.h"
#include "core/base/path_helpers.h"
#include "core/base/settings.h"
#include "core/description/system_description.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/line_editor.h"

namespace zephon {

namespace {

std::string Decimals4(float value) {
  std::string text = FormatFixed(value, 1, 4);
  TrimLeft(text);
  return text;
}

// Option 2 with a grid: both limits again from the old pair until Fmax lies
// above Fmin.
void AskFrequencyLimits(App& app) {
  // The input rows are fixed at 7 and 8, below five lines of text, so adding a line above means
  // moving them.
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  const RealLimits& limits = kSettingsLimits.frequency;
  console.WriteLine("Minimum allowable frequency = " + limits.LowText() + " Hz");
  console.WriteLine("Maximum allowable frequency = " + limits.HighText() + " Hz");
  console.WriteLine();
  console.WriteLine("Current Fmin = " + FormatScientific(analysis.fMin) + " Hz");
  console.WriteLine("Current Fmax = " + FormatScientific(analysis.fMax) + " Hz");
  // Kept because the fields write into the settings directly; a rejected pair would otherwise
  // become the next proposal.
  const float oldMin = analysis.fMin, oldMax = analysis.fMax;
  // The two fields share the same limits, and their order is checked here. With 20 and 20000 set,
  // entering 500 and then 100 is refused, and the questions return with 20 and 20000 proposed.
  // Equal limits are refused as well.
  do {
    analysis.fMin = oldMin;
    analysis.fMax = oldMax;
    // Wipes the previous attempt's prompts and numbers before the fields are drawn again.
    for (int row = 7; row <= 8; ++row) {
      console.GotoXY(1, row);
      console.ClearToLineEnd();
    }
    analysis.fMin = ReadRealField(app.console, analysis.fMin, limits.low, limits.high, 1,
                                  7, "Input new Fmin = ", 2);
    analysis.fMax = ReadRealField(app.console, analysis.fMax, limits.low, limits.high, 1,
                                  8, "Input new Fmax = ", 2);
  } while (!(analysis.fMax > analysis.fMin));
}

// Changes the subinterval count alone; pointCount keeps its old value until the menu is left.
void AskSubintervals(App& app) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  const IntegerLimits& limits = kSettingsLimits.subintervals;
  console.WriteLine("Valid number of subintervals : " + FormatInteger(limits.low) +
                    " --> " + FormatInteger(limits.high));
  console.WriteLine();
  console.WriteLine("Current number of subintervals   = " +
                    FormatInteger(analysis.subintervals));
  analysis.subintervals =
      ReadIntField(app.console, analysis.subintervals, limits.low, limits.high, 1, 5,
                   "Input new number of subintervals = ");
  // No subintervals means no range, so the one frequency to analyse is asked for at once, on a
  // cleared window.
  if (analysis.subintervals == 0) AskSingleFrequency(app);
}

// Shows the range on row 1, the current value on row 4 and the input on row 6, as the two error
// questions below also do.
void AskMaxIterations(App& app) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  const IntegerLimits& limits = kSettingsLimits.maxIterations;
  console.WriteLine("Valid max number of iterations : " + FormatInteger(limits.low) +
                    " --> " + FormatInteger(limits.high));
  console.GotoXY(1, 4);
  console.WriteLine("Current max number of iterations   = " +
                    FormatInteger(analysis.maxIterations));
  analysis.maxIterations =
      ReadIntField(app.console, analysis.maxIterations, limits.low, limits.high, 1, 6,
                   "Input new max number of iterations = ");
}

void AskSplError(App& app) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  const RealLimits& limits = kSettingsLimits.allowableSplError;
  console.WriteLine("Valid allowable SPL error : " + limits.LowText() + " dB --> " +
                    limits.HighText() + " dB");
  console.GotoXY(1, 4);
  console.WriteLine(
      "Current allowable SPL error   = " + Decimals4(analysis.allowableSplError) + " dB");
  // The current value is passed in with the limits and the result replaces it directly; no copy is
  // kept for undoing the change.
  analysis.allowableSplError =
      ReadRealField(app.console, analysis.allowableSplError, limits.low, limits.high, 1,
                    6, "Input new allowable SPL error = ", 4);
}

// Limits, current value and input are all in percent, and the number is stored that way without
// being turned into a fraction.
void AskImpedanceError(App& app) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  const RealLimits& limits = kSettingsLimits.allowableImpedanceError;
  console.WriteLine("Valid allowable impedance error : " + limits.LowText() + " % --> " +
                    limits.HighText() + " %");
  console.GotoXY(1, 4);
  console.WriteLine("Current allowable impedance error   = " +
                    Decimals4(analysis.allowableImpedanceError) + " %");
  analysis.allowableImpedanceError =
      ReadRealField(app.console, analysis.allowableImpedanceError, limits.low,
                    limits.high, 1, 6, "Input new allowable impedance error = ", 4);
}

// Leaving the menu: pointCount follows subintervals, and a marked grid is
// rebuilt.
void BringGridUpToDate(App& app, bool gridChanged) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  console.ClearWindow();
  // Points are the ends of the subintervals, so 100 subintervals give 101 points and 0 gives the
  // single one. The upper limit for subintervals must not pass 32766, or the sum no longer fits in
  // int16_t. This comes before the early return and before SetAnalysis, which receives the new
  // count.
  analysis.pointCount = static_cast<int16_t>(analysis.subintervals + 1);
  if (!gridChanged) return;
  // The wait message is left out for a single point.
  if (analysis.pointCount >= 2) console.Write("Please wait....");
  app.design.SetAnalysis(analysis);
  console.ClearWindow();
}

}  // namespace

char ShowFrequencyMenu(App& app) {
  Console& console = app.console;
  // Clears the window still in force from the previous screen before another one is set, so text
  // outside the new window does not stay behind.
  console.ClearWindow();
  SetContentWindow(app.screen, 16, 1);
  console.WriteLine("FREQUENCY RANGE AND ITERATION PARAMETERS MENU");
  console.WriteLine(std::string(45, '~'));
  console.WriteLine("   1  Display current settings");
  console.WriteLine("   2  Change frequency limits");
  console.WriteLine("   3  Change number of subintervals");
  console.WriteLine("   4  Change max number of iterations");
  console.WriteLine("   5  Change allowable SPL error");
  console.WriteLine("   6  Change allowable impedance error");
  console.WriteLine("   7  Change to logarithmic scale");
  console.WriteLine("   8  Change to linear scale");
  console.WriteLine();
  console.WriteLine(" ESC  Return to main menu");
  console.WriteLine();
  console.Write("Input option number : ");
  // Other keys are ignored without an echo, so callers get Esc or a digit from '1' to '8' and need
  // no default case.
  for (;;) {
    const char k = ReadMenuKey(app.screen, true);
    if (k == key::kEsc) return k;
    if (k >= '1' && k <= '8') {
      console.Write(std::string(1, k));
      return k;
    }
  }
}

void ShowFrequencySettings(App& app) {
  Console& console = app.console;
  const AnalysisSettings& analysis = app.settings.analysis;
  console.ClearWindow();
  SetContentWindow(app.screen, 20, 1);
  // A single frequency has neither scale nor limits, so the other branch shows just that
  // frequency.
  if (analysis.subintervals > 0) {
    // The scale is compared with "LOG" exactly; another value is shown as linear.
    console.WriteLine(analysis.scale == "LOG" ? "Currently set to LOGARITHMIC scale."
                                              : "Currently set to LINEAR scale.");
    console.WriteLine();
    console.WriteLine("Number of subintervals    = " +
                      FormatInteger(analysis.subintervals));
    console.WriteLine();
    console.WriteLine("Fmin                      =" + FormatScientific(analysis.fMin) +
                      " Hz");
    console.WriteLine("Fmax                      =" + FormatScientific(analysis.fMax) +
                      " Hz");
  } else {
    console.WriteLine("Number of subintervals    = 0");
    console.WriteLine();
    console.WriteLine("Single frequency point    =" +
                      FormatScientific(analysis.singleFrequency) + " Hz");
  }
  console.WriteLine();
  console.WriteLine("Max number of iterations  = " +
                    FormatInteger(analysis.maxIterations));
  console.WriteLine(
      "Allowable SPL error       = " + Decimals4(analysis.allowableSplError) + " dB");
  console.WriteLine("Allowable impedance error = " +
                    Decimals4(analysis.allowableImpedanceError) + " %");
  console.WriteLine();
  // These four are constants of the program, listed for information; no option of the menu changes
  // them.
  console.WriteLine("Max number of components  = " + FormatInteger(kMaxComponents));
  console.WriteLine("Max number of variables   = " + FormatInteger(kMaxVariables));
  console.WriteLine("Max number of SPK's       = " + FormatInteger(kMaxBranches));
  console.WriteLine("Max number of DRIVER's    = " + FormatInteger(kMaxDrivers));
  console.WriteLine();
  console.Write("Press any key to continue....");
  // Holds the page until a key is pressed, since the menu loop clears it right afterwards.
  WaitMenuKey(app.screen, true);
}

void AskSingleFrequency(App& app) {
  Console& console = app.console;
  AnalysisSettings& analysis = app.settings.analysis;
  // Needed when the call comes from AskSubintervals, whose text still fills the window; the input
  // row 5 counts from a fresh top.
  console.ClearWindow();
  const RealLimits& limits = kSettingsLimits.singleFrequency;
  console.WriteLine("Valid single frequency in range " + limits.LowText() + " Hz to " +
                    limits.HighText() + " Hz");
  console.WriteLine();
  console.WriteLine(
      "Current single frequency = " + FormatScientific(analysis.singleFrequency) + " Hz");
  analysis.singleFrequency =
      ReadRealField(app.console, analysis.singleFrequency, limits.low, limits.high, 1, 5,
                    "Input new single frequency = ", 2);
}

// Returns true when an option that affects the grid was chosen, even if the values ended up the
// same, so the caller can tell that the grid was rebuilt.
bool FrequencyMenu(App& app) {
  AnalysisSettings& analysis = app.settings.analysis;
  bool gridChanged = false;
  for (;;) {
    const char option = ShowFrequencyMenu(app);
    if (option == key::kEsc) break;
    // Limits or single frequency, subintervals and scale decide where the points lie; options 4 to
    // 6 leave the grid as it is.
    if (option == '2' || option == '3' || option == '7' || option == '8')
      gridChanged = true;
    // Option 1 just displays. The others mark the settings, and ExitProgram writes the
    // configuration file only when this mark is set.
    if (option >= '2') app.state.saveSettingsOnExit = true;
    app.console.ClearWindow();
    switch (option) {
      case '1':
        ShowFrequencySettings(app);
        break;
      case '2':
        // The same option edits whichever frequency data is in use: the single frequency with 0
        // subintervals, otherwise Fmin and Fmax.
        if (analysis.subintervals == 0) {
          AskSingleFrequency(app);
        } else {
          AskFrequencyLimits(app);
          ShowFrequencySettings(app);
        }
        break;
      case '3':
        AskSubintervals(app);
        ShowFrequencySettings(app);
        break;
      case '4':
        AskMaxIterations(app);
        ShowFrequencySettings(app);
        break;
      case '5':
        AskSplError(app);
        ShowFrequencySettings(app);
        break;
      case '6':
        AskImpedanceError(app);
        ShowFrequencySettings(app);
        break;
      case '7':
        // Stored even with 0 subintervals, when the settings page shows no scale; it counts again
        // once a range is set.
        analysis.scale = "LOG";
        ShowFrequencySettings(app);
        break;
      case '8':
        analysis.scale = "LIN";
        ShowFrequencySettings(app);
        break;
    }
  }
  // Runs while the menu's own window is still set, so its ClearWindow removes the menu before the
  // window changes on the next line.
  BringGridUpToDate(app, gridChanged);
  SetContentWindow(app.screen, 0, 0);
  return gridChanged;
}

}  // namespace zephon
