// Part values and loads as a parts list writes them for a person to read:
// three significant digits in the unit a shop sells the part in ("6.8 uF",
// "0.56 mH", "3.9 ohm", "12.5 W"), trailing zeros dropped.
#ifndef ZEPHON_CLI_ENGINEERING_UNITS_H_
#define ZEPHON_CLI_ENGINEERING_UNITS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/description/system_description.h"

namespace zephon {

// value in the unit given, with three significant digits: "6.05", "1000",
// "0.0123".
std::string ThreeDigits(double value);

// A component's value (ohms, farads or henries): ohm, uF or mH.
std::string PartValueText(ComponentKind kind, double value);
// "RES", "CAP" or "IND".
std::string_view KindWord(ComponentKind kind);
// The unit of a part's load in a parts list: "W" (a resistor's power),
// "A rms" (a coil's current), "V rms" (a capacitor's voltage).
std::string_view LoadUnit(ComponentKind kind);

// A frequency in Hz with up to six significant digits: "1000", "31.25".
std::string FrequencyText(double hz);

// text padded with blanks to width: on the right, or on the left.
std::string LeftAligned(std::string text, size_t width);
std::string RightAligned(std::string text, size_t width);

}  // namespace zephon

#endif  // ZEPHON_CLI_ENGINEERING_UNITS_H_
