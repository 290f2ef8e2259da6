// The console's number forms, one helper each, used by every screen and report.
#ifndef ZEPHON_BASE_NUMBER_FORMAT_H_
#define ZEPHON_BASE_NUMBER_FORMAT_H_

#include <string>

namespace zephon {

// Scientific form: a space or minus sign, one digit, a point,
// mantissaDigits digits, "E", the exponent's sign and exponentDigits exponent
// digits, whatever the C library would write. The default is the console's
// 13-character form (1.0E7 -> " 1.0000E+0007"). A negative zero keeps its
// minus sign only with signedZero.
std::string FormatScientific(double value, int mantissaDigits = 4, int exponentDigits = 4,
                             bool signedZero = false);
// Fixed form with the given decimals, right-aligned in width characters
// (wider when the number needs it).
std::string FormatFixed(double value, int width, int decimals);
// An integer right-aligned in width characters (0: no padding).
std::string FormatInteger(long value, int width = 0);
// The proposal of a real input field: scientific when |value| > 1.0E6 or
// below the small limit (0.0099 for 0 decimals, else 0.99 x 10^-decimals)
// and not 0, otherwise fixed; leading blanks removed.
std::string FormatRealFieldValue(double value, int decimals);

}  // namespace zephon

#endif  // ZEPHON_BASE_NUMBER_FORMAT_H_
