#include "core/base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zephon {

std::string FormatScientific(double value, int mantissaDigits, int exponentDigits,
                             bool signedZero) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*E", mantissaDigits, std::fabs(value));
  // digits is "d.ddddE+xx" (or more exponent digits); the width is ours.
  const std::string text(digits);
  const size_t e = text.find('E');
  const int exponent = std::atoi(text.c_str() + e + 1);
  const bool negative = signedZero ? std::signbit(value) : value < 0.0;
  char result[96];
  std::snprintf(result, sizeof result, "%c%sE%c%0*d", negative ? '-' : ' ',
                text.substr(0, e).c_str(), exponent < 0 ? '-' : '+', exponentDigits,
                std::abs(exponent));
  return result;
}

namespace {

// Text right-aligned in width characters, or as it is when it is wider.
std::string RightAligned(const char* first, const char* last, int width) {
  const int length = static_cast<int>(last - first);
  std::string text;
  text.reserve(std::max(length, width));
  if (length < width) text.assign(width - length, ' ');
  text.append(first, last);
  return text;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  char text[400];
  // std::to_chars writes what printf writes in the C locale, correctly
  // rounded, at a fraction of its cost; the C library keeps the values it
  // does not take (not finite, too long for the buffer, or left-aligned by a
  // negative width).
  if (std::isfinite(value) && decimals >= 0 && width >= 0) {
    const auto [end, error] = std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed, decimals);
    if (error == std::errc()) return RightAligned(text, end, width);
  }
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::string FormatInteger(long value, int width) {
  char text[32];
  if (width >= 0)
    return RightAligned(text, std::to_chars(text, text + sizeof text, value).ptr, width);
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

std::string FormatRealFieldValue(double value, int decimals) {
  decimals = std::abs(decimals);
  // The limit stays in double: a single-precision 0.0099 lies just below
  // 0.99 x 10^-2 and must show in scientific form.
  const double smallLimit = decimals == 0 ? 0.0099 : 0.99 * std::pow(10.0, -decimals);
  const double magnitude = std::fabs(value);
  std::string text = (magnitude > 1.0e6 || magnitude < smallLimit) && value != 0.0
                         ? FormatScientific(value)
                         : FormatFixed(value, 13, decimals);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace zephon
