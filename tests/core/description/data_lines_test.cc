/*
 * Checks the steps that turn one raw text line into usable values: CleanLine normalises the text,
 * ParseReal converts a single token, SplitLine spreads a cleaned line over numbers and an option
 * letter, and ToInteger narrows a float to 16 bits. The first two are called on plain values. The
 * other two work on a ReaderState, so their tests share a fixture and read results from its
 * values, letter, lineError and errorCount. The error count is not reset between loads, so the
 * order of calls within a test matters.
 */
#include "core/description/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description/line_source.h"

namespace zephon {
namespace {

TEST(CleanLine, CleansCaseSignsSeparatorsAndComments) {
  struct Case {
    std::string in, out;
    bool skip;
  };
  // A sign standing apart is pulled onto its number, and a plus in an exponent is dropped, so
  // 3.5E+4 becomes 3.5E4. A lone C opens a comment just as an exclamation mark does. When it is
  // the first token the line is marked for skipping but its upper-cased text is kept.
  const std::vector<Case> cases = {
      {"IND 0.62E-3, 1 2 0.00 VARIABLE ! woofer coil", "IND 0.62E-3 1 2 0.00 VARIABLE",
       false},
      {"ind  0.62e-3  1   2", "IND 0.62E-3 1 2", false},
      {"C this is a comment", "C THIS IS A COMMENT", true},
      {"C", "C", true},
      {"CAP 1E-6 0 3 FIXED", "CAP 1E-6 0 3 FIXED", false},
      {"SEN - 3 DB", "SEN -3 DB", false},
      {"SEN -   3 DB", "SEN -3 DB", false},
      {"MPE  3.5E+4   0.71", "MPE 3.5E4 0.71", false},
      {"     ", "", true},
      {"", "", true},
      {"   ! only a comment", "", true},
      {"RES 8 1 2 c fixed", "RES 8 1 2", false},
      {"  res 8 1 2 fixed   ", "RES 8 1 2 FIXED", false},
      {"CIRCUIT!comment", "CIRCUIT", false},
  };
  for (const Case& c : cases) {
    const CleanedLine cleaned = CleanLine(c.in);
    EXPECT_EQ(cleaned.text, c.out) << '"' << c.in << '"';
    EXPECT_EQ(cleaned.skipLine, c.skip) << '"' << c.in << '"';
  }
}

TEST(ParseReal, AcceptsCompleteDecimalNumbersOnly) {
  struct Case {
    std::string token;
    bool ok;
    float value;
  };
  // The two range limits behave differently: 1E-400 is too small for a float and is accepted as 0,
  // while 1E39 lies above the float maximum of about 3.4E38 and is refused.
  const std::vector<Case> cases = {
      {"-0.100", true, -0.1f},
      {"11.97E-6", true, 11.97e-6f},
      {"500000.0", true, 500000.0f},
      {"5", true, 5.0f},
      {".5", true, 0.5f},
      {"5.", true, 5.0f},
      {"1e3", true, 1000.0f},
      {"+2", true, 2.0f},
      {"1E-400", true, 0.0f},
      {"9.2.1", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1E", false, 0},
      {"1E+", false, 0},
      {"INF", false, 0},
      {"NAN", false, 0},
      {"0X10", false, 0},
      {"12A", false, 0},
      {"1E39", false, 0},
      {"DB", false, 0},
  };
  for (const Case& c : cases) {
    // An odd start value makes a success that forgets to write its result fail the comparison
    // below.
    float value = -12345.0f;
    EXPECT_EQ(ParseReal(c.token, value), c.ok) << c.token;
    if (c.ok) {
      EXPECT_FLOAT_EQ(value, c.value) << c.token;
    }
  }
}

// The member order matters: state is built from source, report and description, so these must be
// declared before it. Load replaces the line and clears lineError but leaves values, letter and
// errorCount from the previous split.
struct SplitFixture : ::testing::Test {
  void Load(const std::string& line) {
    state.line = CleanLine(line).text;
    state.lineError = false;
  }
  TextLineSource source{""};
  ReadingReport report;
  SystemDescription description;
  ReaderState state{source, report, description};
};

TEST_F(SplitFixture, CountCheckReportsTooFewAndTooMany) {
  Load("SEN 92.0");
  // The arguments ask for one number and one option word with the count check on. Here the word is
  // missing; in the next load there is one token too many.
  EXPECT_FALSE(SplitLine(state, 1, 1, true));
  EXPECT_EQ(state.errorCount, 1);
  Load("SEN 92 DB X");
  EXPECT_FALSE(SplitLine(state, 1, 1, true));
  EXPECT_EQ(state.errorCount, 2);
  EXPECT_TRUE(state.lineError);
  EXPECT_TRUE(description.fileErrors());
  Load("SEN 92 DB");
  EXPECT_TRUE(SplitLine(state, 1, 1, true));
  EXPECT_EQ(state.values[1], 92.0f);
  EXPECT_EQ(state.letter, 'D');
}

TEST_F(SplitFixture, LastNumberWithoutWordTakesTheRestAndABlankLetter) {
  Load("VIN 6.0");
  // A stale letter is planted so that the blank found afterwards must come from SplitLine.
  state.letter = 'X';
  EXPECT_TRUE(SplitLine(state, 1, 1, false));
  EXPECT_EQ(state.values[1], 6.0f);
  EXPECT_EQ(state.letter, ' ');
  // Without an option word the last number is the whole remaining text.
  Load("VIN 6.0 DB");
  EXPECT_FALSE(SplitLine(state, 1, 0, false));
  EXPECT_TRUE(state.lineError);
  EXPECT_EQ(state.errorCount, 0);
}

TEST_F(SplitFixture, ConversionFailureReportsOnlyWithCountCheck) {
  Load("RES 9.2.1 1 2 FIXED");
  state.values[2] = 7.0f;
  EXPECT_FALSE(SplitLine(state, 3, 1, false));
  EXPECT_TRUE(state.lineError);
  EXPECT_EQ(state.errorCount, 0);
  EXPECT_EQ(state.values[2], 7.0f);  // later values keep their contents
  // The same line can be split again without a new Load, because the first split leaves state.line
  // usable.
  EXPECT_FALSE(SplitLine(state, 3, 1, true));
  EXPECT_EQ(state.errorCount, 1);
  // Running out of tokens without the count check fails quietly.
  Load("SPK 1 0 2");
  EXPECT_FALSE(SplitLine(state, 8, 1, false));
  EXPECT_EQ(state.errorCount, 1);
}

TEST_F(SplitFixture, IntegersRoundHalfToEvenAndStayIn16Bits) {
  const std::vector<std::pair<float, int>> rounded = {
      {2.5f, 2}, {3.5f, 4},         {-2.5f, -2},        {2.4f, 2},
      {2.6f, 3}, {32767.0f, 32767}, {-32768.0f, -32768}};
  for (const auto& [value, expected] : rounded) {
    int16_t result = 0;
    EXPECT_TRUE(ToInteger(state, value, result)) << value;
    EXPECT_EQ(result, expected) << value;
  }
  int16_t result = 0;
  // 32768 is just one above the 16-bit maximum. ToInteger counts an error for each refusal,
  // without needing a count check flag.
  EXPECT_FALSE(ToInteger(state, 32768.0f, result));
  EXPECT_FALSE(ToInteger(state, -40000.0f, result));
  EXPECT_EQ(state.errorCount, 2);
}

}  // namespace
}  // namespace zephon
