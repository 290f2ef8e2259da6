/*
 * Checks the text forms of numbers: scientific with a fixed width, right-aligned fixed and
 * integer, and the form proposed for an input field, which switches between fixed and scientific
 * by magnitude.
 */
#include "core/base/number_format.h"

#include <gtest/gtest.h>

namespace zephon {
namespace {

TEST(NumberFormat, ScientificHasThirteenCharactersAndFourExponentDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Rounding can carry into the exponent: 9.99996 becomes 10.0000 and is written as 1.0000E+0001.
  const Case cases[] = {
      {1.0e7, " 1.0000E+0007"},    {-2.5e-12, "-2.5000E-0012"},
      {0.0, " 0.0000E+0000"},      {9.99996, " 1.0000E+0001"},
      {1.0e-300, " 1.0000E-0300"}, {123456.0, " 1.2346E+0005"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatScientific(c.value), c.text) << c.value;
}

TEST(NumberFormat, FixedAndIntegerAreRightAligned) {
  EXPECT_EQ(FormatFixed(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FormatFixed(-1234567.0, 4, 1), "-1234567.0");  // wider when needed
  EXPECT_EQ(FormatInteger(-42, 6), "   -42");
  EXPECT_EQ(FormatInteger(32000), "32000");
}

TEST(NumberFormat, RealFieldProposals) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  // Magnitudes from 0.01 to 1000000 and zero itself are written fixed, others scientific without
  // the leading blank. The single 0.01f is slightly below 0.01, so comparing it with a double
  // limit would turn it scientific. Decimals of -3 count as 3.
  const Case cases[] = {
      {20000.0f, 2, "20000.00"},     {1.0e-5f, 2, "1.0000E-0005"}, {0.0f, 2, "0.00"},
      {0.0099f, 2, "9.9000E-0003"},  {0.0099f, 0, "9.9000E-0003"}, {0.01f, 2, "0.01"},
      {1.0e6f, 1, "1000000.0"},      {1.5e6f, 1, "1.5000E+0006"},  {-0.5f, -3, "-0.500"},
      {-2.0e7f, 2, "-2.0000E+0007"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatRealFieldValue(c.value, c.decimals), c.text)
        << c.value << " " << c.decimals;
  }
}

}  // namespace
}  // namespace zephon
