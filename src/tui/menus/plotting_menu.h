// Command F: the plotting parameters menu. It edits the plot settings in
// place (frequencies in Hz, levels in dB, phases in degrees, impedances in
// ohms) and leads to the graphics mode menu. The entry point PlottingMenu is
// declared in shell/commands.h; every option chosen marks the settings for
// saving at exit.
#ifndef ZEPHON_MENUS_PLOTTING_MENU_H_
#define ZEPHON_MENUS_PLOTTING_MENU_H_

#include <cstdint>
#include <string>

#include "core/base/settings.h"
#include "tui/ui/app.h"

namespace zephon {

// The texts of one axis-limits dialogue.
struct AxisLimitTexts {
  std::string title;
  std::string currentMinLabel;
  std::string currentMaxLabel;
  std::string rangeText;
  std::string minPrompt;
  std::string maxPrompt;
};

// Asks for both limits of an axis within limits; a pair whose max is not
// above its min is refused and both are asked again from the old values.
void AskAxisLimits(App& app, float& min, float& max, const RealLimits& limits,
                   const AxisLimitTexts& texts);
// The range line of an axis-limits dialogue: "New values must be in the
// range " with the limits' texts, and unit (" degrees") when given.
std::string AxisRangeText(const RealLimits& limits, const std::string& unit = "");
// Asks for the minor and major tick counts of an axis, each within the tick
// limits; min and max are the axis limits, shown for reference.
void AskTickMarks(App& app, int16_t& minor, int16_t& major, const std::string& axisName,
                  float min, float max);

// The short scientific form, 10 characters: a space or minus sign, one digit,
// a point, one digit, "E", the exponent's sign and four exponent digits
// (20.0 -> " 2.0E+0001").
std::string FormatShortScientific(double value);

// Command F.
void PlottingMenu(App& app);

}  // namespace zephon

#endif  // ZEPHON_MENUS_PLOTTING_MENU_H_
