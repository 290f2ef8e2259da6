/*
 * Compares the printed component listing and the CIRCUIT module file with text written out by
 * hand. The fixture loads the sample system; a test may alter its description, then Run queues the
 * keys and lets ListComponentValues write into the scratch folder, from where the result is read
 * back. Keys have to be queued before the command starts, since it takes them as it goes. Two
 * tests also go through ReadDataFile, one to load changed sample data and one to prove that a
 * written circuit can be read again.
 */
#include "tui/reports/component_listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/description/sample_data.h"
#include "support/design_access.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/selection_fixture.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

// The first character is a minus sign or a blank, so columns of mixed signs line up. Rounding to
// three decimals may carry into the exponent: 9.9996 becomes 10.000 and is shown as 1.000E+01.
TEST(ValueTextTest, TenCharactersWithTwoExponentDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {8.2, " 8.200E+00"},    {0.0000047, " 4.700E-06"}, {-8.2, "-8.200E+00"},
      {0.0, " 0.000E+00"},    {9.9996, " 1.000E+01"},    {14.45f, " 1.445E+01"},
      {1.0e30, " 1.000E+30"}, {-1.0e-30, "-1.000E-30"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.value;
}

TEST(CircuitLineTest, ComponentAndBranchLines) {
  // The initialiser's order is variable, node1, node2, value, kind, resistance. Only the inductor
  // below shows its resistance; the other kinds leave that field blank, which keeps the last
  // column in place.
  Component res{false, 1, 2, 8.2f, ComponentKind::Res, 0.0f};
  EXPECT_EQ(CircuitComponentLine(res), "RES  8.200E+00  1  2              FIXED");
  Component ind{true, 0, 4, 0.28e-3f, ComponentKind::Ind, 0.35f};
  EXPECT_EQ(CircuitComponentLine(ind), "IND  2.800E-04  0  4   3.500E-01  VARIABLE");
  Component cap{true, 60, 3, -1.0e-6f, ComponentKind::Cap, 0.0f};
  EXPECT_EQ(CircuitComponentLine(cap), "CAP -1.000E-06 60  3              VARIABLE");

  // The fields left alone here show the defaults: x and both angles print as zero and the polarity
  // as POSITIVE.
  SpkBranch branch;
  branch.driver = 1;
  branch.node1 = 0;
  branch.node2 = 2;
  branch.y = -0.1f;
  branch.z = -0.025f;
  EXPECT_EQ(CircuitBranchLine(branch),
            "SPK  1  0  2    0.0000   -0.1000   -0.0250    0.0    0.0  POSITIVE");
  // Anything but exactly +1 is negative; numbers too wide for their field
  // still stand apart.
  branch.polarity = 0.999f;
  // Coordinates have ten columns, but -12345.5000 needs eleven and pushes the rest of the line to
  // the right. The angle -2000.0 fills all seven of its columns, and a blank is still put before
  // it, so a reader that splits at blanks finds the same number of fields.
  branch.x = -12345.5f;
  // Angles are held in radians and printed in degrees; the factor is pi / 180.
  branch.alpha = static_cast<float>(10.0 * 0.01745329252);
  branch.beta = static_cast<float>(-2000.0 * 0.01745329252);
  EXPECT_EQ(CircuitBranchLine(branch),
            "SPK  1  0  2 -12345.5000   -0.1000   -0.0250   10.0 -2000.0  NEGATIVE");
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSample(s.app));
    // A file name typed at the prompt is added to this directory, which keeps the output inside
    // the scratch folder.
    s.app.state.currentDirectory = dir.Slash();
  }
  // The environment belongs to the whole process, so a printer set by one test would otherwise
  // still be there for the next.
  void TearDown() override { unsetenv("ZEPHON_PRINTER"); }

  // Plays one complete dialogue. An empty name means that no file prompt is expected, as with the
  // printer, whose choice string carries the Enter for the ready question. For a file, End moves
  // the cursor behind the proposed directory so that the name is appended to it. The final check
  // catches a dialogue that asked for fewer keys than were queued.
  void Run(const std::string& choice, const std::string& name) {
    s.backend.Type(choice);
    if (!name.empty()) {
      s.backend.ExtendedKey(key::kEnd);
      s.backend.Type(name + "\r");
    }
    s.backend.Type(" ");  // the closing key
    ListComponentValues(s.app);
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
  }

  ScriptedApp s;
  ScratchDirectory dir;
};

// The sample's listing, written out by hand from the formats.
const char* const kSampleListing[] = {
    "=================================================================",
    "  ELECTRIC CIRCUIT DEFINITION AND DRIVER GEOMETRY CONFIGURATION  ",
    "=================================================================",
    "",
    " NO   TYPE    VALUE                        TOPOLOGY",
    "~~~~  ~~~~  ~~~~~~~~~                      ~~~~~~~~",
    "  1    IND  6.200E-04 H + 0.000E+00 ohms     1 -  2  Variable ",
    "  2    RES  1.445E+01 ohms                   2 -  3  Variable ",
    "  3    CAP  1.197E-05 F                      0 -  3  Variable ",
    "  4    CAP  6.250E-06 F                      1 -  4  Variable ",
    "  5    IND  2.800E-04 H + 0.000E+00 ohms     0 -  4  Variable ",
    "  6    RES  6.900E-01 ohms                   4 -  5  Variable ",
    "  1    SPK    +  1    Woofer                 0 -  2",
    "  2    SPK    +  2    Tweeter                0 -  5",
    "",
    "",
    "NO TYPE CODE DESCRIPTION  X metres Y metres Z metres Alpha°  Beta°",
    "~~ ~~~~ ~~~~ ~~~~~~~~~~~  ~~~~~~~~ ~~~~~~~~ ~~~~~~~~ ~~~~~~ ~~~~~~",
    " 1  SPK   1  Woofer         0.0000  -0.1000  -0.0250    0.0    0.0",
    " 2  SPK   2  Tweeter        0.0000   0.1000   0.0000    0.0    0.0",
    "",
    "             TARGET XYZ     0.0000   0.0000   2.0000",
    "",
    "",
    "                          R metres Alpha°  Beta° Weighting",
    "                          ~~~~~~~~ ~~~~~~ ~~~~~~ ~~~~~~~~~",
    "             TARGET XYZ     2.0000    0.0    0.0     1.000  Active",
    "",
};

TEST_F(ListingTest, SampleListingToAFile) {
  Run("F", "list.txt");
  std::string expected;
  for (const char* line : kSampleListing) expected += std::string(line) + "\n";
  EXPECT_EQ(FileContents(dir.File("list.txt")), expected);
}

TEST_F(ListingTest, SampleListingToThePrinterHasItsMargin) {
  const std::string printer = dir.File("printer");
  setenv("ZEPHON_PRINTER", printer.c_str(), 1);
  Run("P\r", "");
  std::string expected;
  for (const char* line : kSampleListing) {
    std::string text = line;
    // Blank lines get no margin, only their CR LF.
    const bool margin = !text.empty();
    expected += (margin ? std::string(9, ' ') : "") + text + "\r\n";
  }
  expected += "\r\n\r\n";
  // The degree sign goes out as code 248.
  for (size_t at; (at = expected.find("°")) != std::string::npos;)
    expected.replace(at, 2, "\xF8");
  EXPECT_EQ(FileContents(printer), expected);
}

TEST_F(ListingTest, DescriptionsOfSeveralByteCharactersKeepTheColumns) {
  // The text has ten characters in twelve bytes. Padding counted in bytes would pull the nodes and
  // coordinates behind it two columns to the left, which the exact blanks below would show.
  DescriptionOf(s.app).driverDescriptions[2] = "Hochtöner°";  // ö and ° take two bytes
  Run("F", "utf.txt");
  const std::string text = FileContents(dir.File("utf.txt"));
  EXPECT_NE(text.find("\n  2    SPK    +  2    Hochtöner°             0 -  5\n"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("\n 2  SPK   2  Hochtöner°     0.0000   0.1000   0.0000    0.0    0.0\n"),
      std::string::npos)
      << text;
}

TEST_F(ListingTest, RabPointsAreListedWithTheirNumbers) {
  SystemDescription& d = DescriptionOf(s.app);
  // No reader runs here, so the flags, the vector and the count must be changed together to agree
  // with each other.
  d.rabGiven = true;
  d.xyzGiven = false;
  d.observationPoints.resize(2);
  d.counts.observationPoints = 2;
  // Points are numbered from 1. The first field is the distance printed under R metres, followed
  // by three unused coordinates, the two angles in radians, the weight and the active flag.
  d.Point(1) = {3.0f,
                0,
                0,
                0,
                static_cast<float>(10 * 0.01745329252),
                static_cast<float>(-30 * 0.01745329252),
                4.0f,
                true};
  d.Point(2) = {1.5f, 0, 0, 0, 0.0f, 0.0f, 0.5f, false};
  Run("F", "rab.txt");
  const std::string text = FileContents(dir.File("rab.txt"));
  EXPECT_EQ(text.find("TARGET XYZ"), std::string::npos);
  EXPECT_NE(
      text.find(
          "\n         #1  TARGET RAB     3.0000   10.0  -30.0     4.000  Active\n"
          "         #2  TARGET RAB     1.5000    0.0    0.0     0.500  Inactive\n\n"),
      std::string::npos)
      << text;
}

TEST_F(ListingTest, RabWeightsAreListedAsTheDataFileGivesThem) {
  // The sample with two RAB points of weight 9 in place of its XYZ target.
  std::string data;
  for (int k = 1; k <= kSampleLineCount; ++k) {
    // One sample line is exchanged for two, so the data holds one line more than the sample.
    data += k == 27 ? "RAB 2.0 0.0 0.0 9.0 ACTIVE\nRAB 2.0 30.0 0.0 9.0 INACTIVE\n"
                    : std::string(SampleLine(k).text) + "\n";
  }
  TextLineSource source(data);
  ReadingReport report;
  // Reading into the application's own description and store makes the following Run list this
  // data and not the sample loaded by SetUp.
  const ReadOutcome outcome = ReadDataFile(DescriptionOf(s.app), StoreOf(s.app), source,
                                           {"rab.dat", "", 21}, report);
  ASSERT_EQ(outcome.errorCount, 0);
  ASSERT_TRUE(DescriptionOf(s.app).dataValid());
  Run("F", "weights.txt");
  const std::string text = FileContents(dir.File("weights.txt"));
  EXPECT_NE(
      text.find("         #1  TARGET RAB     2.0000    0.0    0.0     9.000  Active\n"
                "         #2  TARGET RAB     2.0000   30.0    0.0     9.000  Inactive\n"),
      std::string::npos)
      << text;
}

TEST_F(ListingTest, CircuitFileReadsBackWithTheValuesAsPrinted) {
  // As an optimisation would leave it, with a fixed part and a reversed
  // tweeter to show the flags and polarity survive.
  SystemDescription& d = DescriptionOf(s.app);
  // These values have more digits than the file prints, so the read-back has to match the rounded
  // number: 7.31234e-4 is written as 7.312E-04 and 15.6789 as 1.568E+01.
  d.components[0].value = 7.31234e-4f;
  d.components[1].value = 15.6789f;
  d.components[2].variable = false;
  d.components[4].resistance = 0.3333f;
  d.BranchByNumber(2)->polarity = -1.0f;
  d.BranchByNumber(2)->alpha = static_cast<float>(12.5 * 0.01745329252);
  Run("C", "circuit.dat");

  const std::string file = FileContents(dir.File("circuit.dat"));
  EXPECT_EQ(file,
            "CIRCUIT\n"
            "IND  7.312E-04  1  2   0.000E+00  VARIABLE\n"
            "RES  1.568E+01  2  3              VARIABLE\n"
            "CAP  1.197E-05  0  3              FIXED\n"
            "CAP  6.250E-06  1  4              VARIABLE\n"
            "IND  2.800E-04  0  4   3.333E-01  VARIABLE\n"
            "RES  6.900E-01  4  5              VARIABLE\n"
            "SPK  1  0  2    0.0000   -0.1000   -0.0250    0.0    0.0  POSITIVE\n"
            "SPK  2  0  5    0.0000    0.1000    0.0000   12.5    0.0  NEGATIVE\n");
  EXPECT_EQ(dir.EntryCount(), 1);  // no temporary file left

  // The file pasted into a data file in place of the sample's circuit.
  std::string data = file + "VIN  6.0  DB\n";
  for (int k = 26; k <= kSampleLineCount; ++k)
    data += std::string(SampleLine(k).text) + "\n";
  SystemDescription back;
  ResponseStore store;
  std::ranges::fill(store.weighting, 1.0f);
  TextLineSource source(data);
  // Turns what the reader reports into test failures that carry the message, where the error count
  // alone would not tell which line was refused.
  struct : ReadingReport {
    void Error(int, const std::string& message, int line) override {
      ADD_FAILURE() << message << " in line " << line;
    }
    void Invalid(int, const std::string& message) override { ADD_FAILURE() << message; }
  } report;
  const ReadOutcome outcome =
      ReadDataFile(back, store, source, {"pasted", "", 21}, report);
  EXPECT_EQ(outcome.errorCount, 0);
  EXPECT_TRUE(back.dataValid());
  ASSERT_EQ(back.components.size(), d.components.size());
  // Exact comparison works because the printed decimals and these literals name the same numbers,
  // and both end as the nearest float. Comparing with the changed description would fail for the
  // first two parts, which lost digits in print.
  const float printed[] = {7.312e-4f, 15.68f, 11.97e-6f, 6.25e-6f, 0.28e-3f, 0.69f};
  for (size_t i = 0; i < back.components.size(); ++i) {
    EXPECT_EQ(back.components[i].kind, d.components[i].kind) << i;
    EXPECT_EQ(back.components[i].node1, d.components[i].node1) << i;
    EXPECT_EQ(back.components[i].node2, d.components[i].node2) << i;
    EXPECT_EQ(back.components[i].variable, d.components[i].variable) << i;
    EXPECT_EQ(back.components[i].value, printed[i]) << i;
  }
  EXPECT_EQ(back.components[4].resistance, 0.3333f);
  // Six parts less the one made fixed above.
  EXPECT_EQ(back.variableCount, 5);
  ASSERT_EQ(back.counts.branches, 2);
  for (int b = 1; b <= 2; ++b) {
    const SpkBranch& was = *d.BranchByNumber(b);
    const SpkBranch& now = *back.BranchByNumber(b);
    EXPECT_EQ(now.driver, was.driver) << b;
    EXPECT_EQ(now.node1, was.node1) << b;
    EXPECT_EQ(now.node2, was.node2) << b;
    EXPECT_EQ(now.x, was.x) << b;
    EXPECT_EQ(now.y, was.y) << b;
    EXPECT_EQ(now.z, was.z) << b;
    // The angle went from radians to printed degrees and back, so the last bits may differ; the
    // coordinates were not converted and are compared exactly.
    EXPECT_NEAR(now.alpha, was.alpha, 1e-6) << b;
    EXPECT_EQ(now.beta, 0.0f) << b;
    EXPECT_EQ(now.polarity, was.polarity) << b;
  }
}

TEST_F(ListingTest, ConstraintsFollowTheListing) {
  Constraints& c = DescriptionOf(s.app).constraints;
  c.present = true;
  c.bandGiven = true;
  c.bandLow = 1000.0f;
  c.bandHigh = 20000.0f;
  c.minimumImpedance = 3.2f;
  // Only part 2 is given a range of its own. The other variable parts are expected with a range
  // that depends on their kind, so both inductors show the same limits.
  c.componentRanges.push_back({2, {2.0f, 20.0f}, 40});
  DescriptionOf(s.app).components[2].variable = false;  // a FIXED part has none
  Run("F", "constrained.txt");
  std::string expected;
  for (const char* line : kSampleListing) expected += std::string(line) + "\n";
  expected.pop_back();  // the listing's last blank line comes after the module
  // The search text is 17 characters long and occurs once, in the row of part 3. Its replacement
  // is shorter: the word is followed by one blank and not padded to the width of Variable.
  expected.replace(expected.find("0 -  3  Variable "), 17, "0 -  3  Fixed ");
  expected +=
      "\n\n"
      "CONSTRAINTS  BAND   1.000E+03 to 2.000E+04 Hz\n"
      "             ZMIN   3.200E+00 ohms\n"
      "             STARTS 10\n"
      "\n"
      " NO   TYPE    RANGE\n"
      "~~~~  ~~~~  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
      "  1    IND  1.000E-05 to 2.000E-02 H\n"
      "  2    RES  2.000E+00 to 2.000E+01 ohms\n"
      "  4    CAP  1.000E-07 to 1.000E-03 F\n"
      "  5    IND  1.000E-05 to 2.000E-02 H\n"
      "  6    RES  1.000E-01 to 1.000E+02 ohms\n"
      "\n";
  EXPECT_EQ(FileContents(dir.File("constrained.txt")), expected);
}

TEST_F(ListingTest, CircuitFileHoldsAValueAtTheClampAsTheReaderTakesIt) {
  // exp(-20.723267) microfarads in single precision: 9.999992E-16 F, under
  // the reader's 1E-15.
  DescriptionOf(s.app).components[2].value = 9.999992E-16f;
  // Four printed digits round the value up to 1.000E-15, so the file holds the limit itself and
  // not a number below it.
  Run("C", "clamped.dat");
  EXPECT_NE(FileContents(dir.File("clamped.dat")).find("CAP  1.000E-15  0  3"),
            std::string::npos);
}

TEST_F(ListingTest, CircuitFileHoldsOnlyComponentsAndBranches) {
  Run("C", "only.dat");
  const std::string file = FileContents(dir.File("only.dat"));
  // These words belong to other parts of a data file. If one appeared, pasting the circuit into
  // such a file would bring in more than the circuit.
  for (const char* word : {"VIN", "TARGET", "DRIVER", "XYZ", "SEN"}) {
    EXPECT_EQ(file.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace zephon
