/*
 * Turns part values, loads and frequencies into the short texts a table shows. PartValueText
 * scales farads to uF and henries to mH and leaves the rounding to ThreeDigits; the other
 * functions pick a word or a unit, print a frequency or pad a text. In the switches on the kind,
 * Res breaks out to the return below.
 */
#include "cli/engineering_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zephon {

std::string ThreeDigits(double value) {
  if (value == 0.0 || !std::isfinite(value)) return value == 0.0 ? "0" : "inf";
  // Zero and non-finite values have left by now, since their logarithm gives no exponent to cast
  // to int. 0.0123 has magnitude -2 and so four decimals; 1234 has 3 and none, so digits before
  // the point are never cut.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  int decimals = std::max(0, 2 - magnitude);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // 9.996 rounds up to 10.00: one digit too many after the point.
  std::string s = text;
  if (decimals > 0 && std::fabs(std::stod(s)) >= std::pow(10.0, magnitude + 1)) {
    std::snprintf(text, sizeof text, "%.*f", --decimals, value);
    s = text;
  }
  // Only with a point, as the zeros of "1000" count. "10.0" becomes "10." and then "10".
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string PartValueText(ComponentKind kind, double value) {
  switch (kind) {
    case ComponentKind::Cap:
      return ThreeDigits(value * 1.0E6) + " uF";
    case ComponentKind::Ind:
      return ThreeDigits(value * 1.0E3) + " mH";
    case ComponentKind::Res:
      break;
  }
  return ThreeDigits(value) + " ohm";
}

std::string_view KindWord(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Cap:
      return "CAP";
    case ComponentKind::Ind:
      return "IND";
    case ComponentKind::Res:
      break;
  }
  return "RES";
}

std::string_view LoadUnit(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Cap:
      return "V rms";
    case ComponentKind::Ind:
      return "A rms";
    case ComponentKind::Res:
      break;
  }
  return "W";
}

std::string FrequencyText(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", hz);
  return text;
}

std::string LeftAligned(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace zephon
