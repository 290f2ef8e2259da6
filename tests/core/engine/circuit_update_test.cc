/*
 * Checks that new component values go back into the text of a data file with nothing else
 * disturbed. One test covers the number spelling that the rewriting relies on; the others build a
 * SystemDescription by hand, pass it with the source text to UpdateCircuitValues, and compare the
 * returned text or error. A component is tied to its text only by lineNumber, so each test must
 * keep the two in step.
 */
#include "core/engine/circuit_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/description/data_lines.h"
#include "core/description/line_source.h"

namespace zephon {
namespace {

TEST(RoundTripDigitsTest, ShortestDigitsReadBackExactly) {
  EXPECT_EQ(RoundTripDigits(8.2f), "8.2");
  EXPECT_EQ(RoundTripDigits(4.7e-6f), "4.7E-06");
  EXPECT_EQ(RoundTripDigits(0.1f), "0.1");
  EXPECT_EQ(RoundTripDigits(1.0e10f), "1E+10");
  std::mt19937 random(7);
  // Drawing the exponent rather than the value spreads the samples evenly over the decades from
  // 1e-15 to 1e6.
  std::uniform_real_distribution<double> exponent(-15.0, 6.0);
  for (int i = 0; i < 20000; ++i) {
    const float value = static_cast<float>(std::pow(10.0, exponent(random)));
    float back = 0.0f;
    ASSERT_TRUE(ParseReal(RoundTripDigits(value), back)) << RoundTripDigits(value);
    // Equality is exact, not within a tolerance: a lost last digit would change a design each time
    // it is saved and read.
    ASSERT_EQ(back, value) << RoundTripDigits(value);
  }
}

Component Variable(int line, float value) {
  Component c;
  c.variable = true;
  c.value = value;
  c.lineNumber = line;
  return c;
}

struct UpdateCase {
  const char* name;
  std::string before;
  float value;  // the new value of the component on line 2
  std::string after;
};

// The cases run as Lines/UpdateTest, apart from the plain UpdateTest tests below.
class UpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTest, OnlyTheValueChanges) {
  const UpdateCase& c = GetParam();
  SystemDescription d;
  d.components.push_back(Variable(2, c.value));
  Component fixed;
  fixed.value = 1.0f;  // a FIXED component is never rewritten
  fixed.lineNumber = 1;
  d.components.push_back(fixed);
  std::string updated, error;
  ASSERT_TRUE(UpdateCircuitValues(c.before, d, updated, error)) << error;
  EXPECT_EQ(updated, c.after);
}

// Between them the cases hold tabs, commas, lower case, CRLF ends, a missing final newline and a
// byte order mark, all of which must survive. The 8.2 inside the comment must stay although the
// value field before it changes.
INSTANTIATE_TEST_SUITE_P(
    Lines, UpdateTest,
    ::testing::Values(
        UpdateCase{"Plain", "CIRCUIT\nRES 8.2 1 2 VARIABLE\n", 5.5f,
                   "CIRCUIT\nRES 5.5 1 2 VARIABLE\n"},
        UpdateCase{"TabsCommasCaseComment",
                   "CIRCUIT\r\n\tres\t8.2, 1, 2 variable ! the woofer's 8.2\r\nX", 12.25f,
                   "CIRCUIT\r\n\tres\t12.25, 1, 2 variable ! the woofer's 8.2\r\nX"},
        UpdateCase{"SignAndExponent", "CIRCUIT\nCAP +4.7E+00 0 3 VARIABLE", 3.3e-6f,
                   "CIRCUIT\nCAP 3.3E-06 0 3 VARIABLE"},
        UpdateCase{"SameValueKeepsItsSpelling",
                   "CIRCUIT\nIND  0.62E-3  1 2   0.00 VARIABLE\n", 0.62e-3f,
                   "CIRCUIT\nIND  0.62E-3  1 2   0.00 VARIABLE\n"},
        UpdateCase{"ByteOrderMark",
                   "\xEF\xBB\xBF"
                   "CIRCUIT\nRES 1 1 2 VARIABLE\n",
                   2.0f,
                   "\xEF\xBB\xBF"
                   "CIRCUIT\nRES 2 1 2 VARIABLE\n"}),
    [](const ::testing::TestParamInfo<UpdateCase>& param) {
      // GoogleTest needs unique names of letters, digits and underscores here, so a case name
      // cannot hold spaces.
      return std::string(param.param.name);
    });

TEST(UpdateTest, RefusesALineThatWouldNotReadBack) {
  SystemDescription d;
  d.components.push_back(Variable(1, 1.2345678e-5f));
  // A line the longer value would push past the 255 characters the reader
  // takes is refused, even where only a comment lies past them; the line end
  // does not count.
  const auto line = [](int blanks) {
    // Without its line end this is 9 + blanks + 8 characters, and 1.2345678E-05 adds 12 in place
    // of the 1: 226 blanks give 255, 227 give 256.
    return "RES 1 1 2" + std::string(blanks, ' ') + "VARIABLE\r\n";
  };
  std::string updated, error;
  EXPECT_TRUE(UpdateCircuitValues(line(226), d, updated, error)) << error;  // 255 after
  EXPECT_FALSE(UpdateCircuitValues(line(227), d, updated, error));
  EXPECT_EQ(
      error,
      "line 1 would be longer than 255 characters with the new value 1.2345678E-05");
  // 13 + 242 = 255 characters before the update, 267 after it.
  const std::string comment = "RES 1 1 2 V !" + std::string(242, '-') + "\n";
  EXPECT_FALSE(UpdateCircuitValues(comment, d, updated, error));
  EXPECT_NE(error.find("line 1 would be longer than 255"), std::string::npos) << error;

  d.components[0].lineNumber = 3;
  EXPECT_FALSE(UpdateCircuitValues("CIRCUIT\n", d, updated, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// A file at the reading limit whose values grow would be written past it,
// and the reader would refuse it: nothing is given back to write.
TEST(UpdateTest, RefusesATextLargerThanADataFileMayBe) {
  SystemDescription d;
  d.components.push_back(Variable(1, 1.2345678e-5f));
  const std::string line = "RES 1 1 2 VARIABLE\n";
  const std::string atLimit =
      line + std::string(static_cast<size_t>(kMaxDataFileBytes) - line.size() - 1, '!') +
      "\n";
  ASSERT_EQ(static_cast<long long>(atLimit.size()), kMaxDataFileBytes);
  std::string updated, error;
  EXPECT_FALSE(UpdateCircuitValues(atLimit, d, updated, error));
  EXPECT_EQ(error,
            "the rewritten file would hold 16777228 bytes, more than the 16 MiB a "
            "data file may hold");
  EXPECT_EQ(updated, "");
  d.components[0].value = 1.0f;  // the same length: it still fits
  EXPECT_TRUE(UpdateCircuitValues(atLimit, d, updated, error)) << error;
}

}  // namespace
}  // namespace zephon
