/*
 * Reads EXPERIMENTAL data sets, either from lines that follow the heading or from a measurement
 * file it names, and checks the stored points, notices and error messages. The description holds
 * one record per set with type and count, while the points of the sets lie one after another in
 * shared arrays of the store. A set's place in those arrays therefore depends on the counts of the
 * sets before it. The tests cover where an inline set ends, how a SEN line levels it, and what
 * happens when the room for 300 points runs out.
 */
#include "core/description/experimental_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "read_helpers.h"
#include "support/temp_dir.h"

namespace zephon {
namespace {

struct Point {
  float f, value, phase;
};

// Collects the points of all sets in storage order. The arrays are used from index 1 and the sets
// lie back to back, so the sum of the counts is also the last index in use.
std::vector<Point> StoredPoints(const Reading& r) {
  std::vector<Point> points;
  int total = 0;
  for (const ExperimentalSet& s : r.description.experimentalSets) total += s.count;
  for (int i = 1; i <= total; ++i) {
    points.push_back({r.store.experimentalFrequency[i], r.store.experimentalValue[i],
                      r.store.experimentalPhase[i]});
  }
  return points;
}

void ExpectPoints(const Reading& r, const std::vector<Point>& expected) {
  const std::vector<Point> points = StoredPoints(r);
  // A failed size check leaves only this helper, not the calling test, but it keeps the loop from
  // reading past the shorter list.
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].f, expected[i].f) << i;
    EXPECT_FLOAT_EQ(points[i].value, expected[i].value) << i;
    EXPECT_FLOAT_EQ(points[i].phase, expected[i].phase) << i;
  }
}

TEST(ExperimentalData, InlineSetsEndAtTheFirstLineThatIsNotAPoint) {
  // The second point has no phase and is stored with phase 0. The comment line neither ends the
  // set nor counts as a point, whereas CIRCUIT ends it.
  auto r = ReadText(
      "EXPERIMENTAL SPL\n"
      "100 85 -10\n"
      "! a comment inside the set\n"
      "200, 87\n"
      "CIRCUIT\n"
      "RES 8 0 1 F\n"
      "experimental impedance\n"
      "20 6.5 45\n"
      "1E3 8 -1E1\n");
  // The message is evaluated only when the check fails, so errors[0] is not touched while the list
  // is empty.
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  const SystemDescription& d = r->description;
  EXPECT_TRUE(d.experimentalPresent);
  ASSERT_EQ(d.experimentalSets.size(), 2u);
  EXPECT_EQ(d.experimentalSets[0].type, ExperimentalType::Spl);
  EXPECT_EQ(d.experimentalSets[0].count, 2);
  EXPECT_EQ(d.experimentalSets[1].type, ExperimentalType::Impedance);
  EXPECT_EQ(d.experimentalSets[1].count, 2);
  EXPECT_EQ(d.components.size(), 1u);  // the line after the set was read as usual
  ExpectPoints(*r, {{100, 85, -10}, {200, 87, 0}, {20, 6.5f, 45}, {1000, 8, -10}});
  EXPECT_EQ(ExperimentalSetStart(d, 1), 1);
  // Set 1 holds two points at indices 1 and 2, so set 2 starts at 3.
  EXPECT_EQ(ExperimentalSetStart(d, 2), 3);
}

TEST(ExperimentalData, FilesRelativeToTheDataFileWithTheirNameAsTyped) {
  TempDir dir;
  std::filesystem::create_directory(dir.path + "Meas");
  // An FRD file with a header, comments and extra columns.
  dir.Write("Meas/Woofer.frd",
            "\"Sound pressure\"\r\n* freq spl phase\r\nFreq(Hz)\tSPL\tPhase\r\n"
            "10\t80.5\t170\t0.1\r\n\r\n20 ; 82 ; 160\r\n# end\r\n40,84\r\n");
  // A ZMA file.
  dir.Write("imp.zma", "; impedance\n10 6.1 30\n100 7.2 -5\n");
  // The directory handed over here is the base for both relative names. The names must keep their
  // letter case although data lines are otherwise turned to upper case, or Meas/Woofer.frd would
  // not be found on a case-sensitive file system.
  auto r = ReadText(
      "CIRCUIT\nEXPERIMENTAL SPL Meas/Woofer.frd ! measured\nEXPERIMENTAL IMPEDANCE "
      "imp.zma\n"
      "RES 8 0 1 F\n",
      dir.path);
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  ASSERT_EQ(r->description.experimentalSets.size(), 2u);
  EXPECT_EQ(r->description.experimentalSets[0].count, 3);
  EXPECT_EQ(r->description.experimentalSets[1].type, ExperimentalType::Impedance);
  ExpectPoints(
      *r,
      {{10, 80.5f, 170}, {20, 82, 160}, {40, 84, 0}, {10, 6.1f, 30}, {100, 7.2f, -5}});
  EXPECT_EQ(r->description.components.size(), 1u);
}

TEST(ExperimentalData, ErrorsHaveMessagesOfTheirOwn) {
  TempDir dir;
  dir.Write("bad.frd", "10 80\n10 81\n-5 80\nx\n1.5\n20 80\n");
  struct Case {
    std::string text;
    std::vector<std::string> errors;
    int points;
  };
  // A rejected point is skipped and the set goes on. In the first case 50 is still compared with
  // 100, the last accepted frequency, so it is not rising, and 200 is accepted as the second
  // point. Faults inside a file name the file's own line and then the line of the heading.
  const std::vector<Case> cases = {
      {"EXPERIMENTAL SPL\n100 80\n100 81\n0 80\n-3 1\n50 1\n200 3\n",
       {"EXPERIMENTAL frequency not rising in line 3",
        "EXPERIMENTAL frequency not above 0 in line 4",
        "EXPERIMENTAL frequency not above 0 in line 5",
        "EXPERIMENTAL frequency not rising in line 6"},
       2},
      {"EXPERIMENTAL SPL bad.frd\n",
       {"Line 2 of bad.frd: frequency not rising in line 1",
        "Line 3 of bad.frd: frequency not above 0 in line 1",
        "Line 5 of bad.frd: not a data point in line 1"},
       2},
      {"EXPERIMENTAL SPL missing.frd\n",
       {"Cannot read missing.frd: No such file or directory in line 1"},
       0},
      {"EXPERIMENTAL SPL\n1 1\nEXPERIMENTAL SPL\n2 2\nEXPERIMENTAL SPL\n3 3\n4 "
       "4\nCIRCUIT\n",
       {"No more than 2 sets of EXPERIMENTAL data are allowed in line 5"},
       2},
      {"EXPERIMENTAL SPL\nCIRCUIT\n",
       {"No data points after EXPERIMENTAL heading in line 1"},
       0},
      {"EXPERIMENTAL NOISE\n",
       {"EXPERIMENTAL must be followed by SPL or IMPEDANCE in line 1"},
       0},
  };
  for (const Case& c : cases) {
    auto r = ReadText(c.text, dir.path);
    EXPECT_EQ(r->report.errors, c.errors) << c.text;
    EXPECT_EQ(static_cast<int>(StoredPoints(*r).size()), c.points) << c.text;
    // A set that ends up without points must not stay in the list.
    for (const ExperimentalSet& s : r->description.experimentalSets)
      EXPECT_GT(s.count, 0);
  }
}

TEST(ExperimentalData, FileMessagesNameTheFileAsTypedAndFitOneScreenRow) {
  TempDir dir;
  std::filesystem::create_directory(dir.path + "meas");
  dir.Write("meas/notes.frd", "* no points here\nFreq SPL\n");
  dir.Write("huge.frd", "");
  // Growing the empty file to 5 MiB is enough to trigger the size limit, with no need to write
  // real data.
  std::filesystem::resize_file(dir.path + "huge.frd", 5 << 20);
  struct Case {
    std::string heading;
    std::string error;
  };
  // The long path is cut at the front to 15 characters, dots included, so that the end of the file
  // name stays readable. The 14 characters of meas/notes.frd still fit whole.
  const std::vector<Case> cases = {
      {"EXPERIMENTAL IMPEDANCE Meas/imp.zma",
       "Cannot read Meas/imp.zma: No such file or directory"},
      {"EXPERIMENTAL SPL a-very-long-directory-name/and-another/woofer-near-field.frd",
       "Cannot read ...ar-field.frd: No such file or directory"},
      {"EXPERIMENTAL SPL meas/notes.frd", "No data points in meas/notes.frd"},
      {"EXPERIMENTAL SPL huge.frd", "Cannot read huge.frd: File too large"},
  };
  for (const Case& c : cases) {
    auto r = ReadText(c.heading + "\n", dir.path);
    EXPECT_EQ(r->report.errors, std::vector<std::string>{c.error + " in line 1"})
        << c.heading;
    EXPECT_TRUE(r->description.experimentalSets.empty()) << c.heading;
  }
}

TEST(ExperimentalData, ALoneCAfterTheHeadingStartsACommentNotAFileName) {
  // If the c were taken for a file name, the set would look for a file and report it as unreadable
  // instead of taking the two points below.
  auto r = ReadText("EXPERIMENTAL SPL c measured by hand\n100 80\n200 81\n");
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  ASSERT_EQ(r->description.experimentalSets.size(), 1u);
  EXPECT_EQ(r->description.experimentalSets[0].count, 2);

  TempDir dir;
  dir.Write("imp.zma", "10 6.1 30\n");
  // After a file name the lone C has the same effect, so the words behind it are not part of the
  // name.
  auto named = ReadText("EXPERIMENTAL IMPEDANCE imp.zma C measured 2024\n", dir.path);
  EXPECT_TRUE(named->report.errors.empty()) << named->report.errors[0];
  ASSERT_EQ(named->description.experimentalSets.size(), 1u);
  EXPECT_EQ(named->description.experimentalSets[0].count, 1);
}

// A SEN line right after the heading levels the set, in dB or as a factor,
// for points on the lines that follow as for those of a file; one after the
// points is an ordinary SEN of the module.
TEST(ExperimentalData, ASenLineAfterTheHeadingLevelsTheSet) {
  TempDir dir;
  dir.Write("imp.zma", "10 4 30\n100 8 -5\n");
  auto r = ReadText(
      "CIRCUIT\nEXPERIMENTAL SPL\n! trimmed\nsen -3.5 db\n100 85 -10\n200 87\n"
      "EXPERIMENTAL IMPEDANCE imp.zma\nSEN 2 X\nRES 8 0 1 F\n",
      dir.path);
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  // For SPL the dB value is added: 85 - 3.5 = 81.5. For the impedance the factor 2 multiplies,
  // turning 4 into 8. The phases stay as they were.
  ExpectPoints(*r, {{100, 81.5f, -10}, {200, 83.5f, 0}, {10, 8, 30}, {100, 16, -5}});
  EXPECT_TRUE(r->description.experimentalSets[0].senGiven);
  EXPECT_EQ(r->description.experimentalSets[1].senUnit, 'X');
  // A SEN used up by a set must not also appear among the module's entries, or it would be applied
  // a second time.
  EXPECT_EQ(r->description.counts.senEntries, 0);

  // 6 dB on an impedance; a set whose file cannot be read leaves its SEN to
  // the module.
  auto other = ReadText(
      "CIRCUIT\nEXPERIMENTAL IMPEDANCE\nSEN 6 DB\n10 4\nEXPERIMENTAL SPL none.frd\n"
      "SEN 2 X\n",
      dir.path);
  EXPECT_EQ(other->report.errors,
            std::vector<std::string>{
                "Cannot read none.frd: No such file or directory in line 5"});
  // An impedance is not a level in dB, so 6 dB acts as the factor 10^(6/20), about 1.995, and 4
  // becomes about 7.98.
  EXPECT_FLOAT_EQ(other->store.experimentalValue[1], 4 * 1.9952623f);
  EXPECT_EQ(other->description.counts.senEntries, 1);

  auto after = ReadText("CIRCUIT\nEXPERIMENTAL SPL\n100 85\nSEN 3 DB\n200 87\n");
  // The SEN after the first point ends the set, so the line with 200 does not join it, and the
  // stored 85 is not changed.
  ExpectPoints(*after, {{100, 85, 0}});
  EXPECT_EQ(after->description.counts.senEntries, 1);

  auto bad = ReadText("CIRCUIT\nEXPERIMENTAL SPL\nSEN 0 LIN\n100 85\n");
  EXPECT_EQ(bad->report.errors, std::vector<std::string>{
                                    "EXPERIMENTAL SEN factor must be above 0 in line 3"});
  // A factor of 0 would wipe out the data, so it is refused and the points are stored unscaled.
  ExpectPoints(*bad, {{100, 85, 0}});
}

TEST(ExperimentalData, AtMost300PointsTogether) {
  std::string text = "EXPERIMENTAL SPL\n";
  for (int i = 1; i <= 250; ++i) text += std::to_string(i) + " 80\n";
  text += "EXPERIMENTAL IMPEDANCE\n";
  for (int i = 1; i <= 60; ++i) text += std::to_string(i) + " 8\n";
  text += "CIRCUIT\nRES 8 0 1 F\n";
  auto r = ReadText(text);
  EXPECT_EQ(r->report.errors,
            std::vector<std::string>{
                "Number of EXPERIMENTAL data points exceeds 300 in line 303"});
  ASSERT_EQ(r->description.experimentalSets.size(), 2u);
  EXPECT_EQ(r->description.experimentalSets[0].count, 250);
  EXPECT_EQ(r->description.experimentalSets[1].count, 50);
  // Unlike a full component table, a full point table does not end the reading: the RES behind the
  // set is still stored.
  EXPECT_EQ(r->description.components.size(), 1u);
  EXPECT_FLOAT_EQ(r->store.experimentalFrequency[300], 50.0f);
}

// A file with more points than the room left is thinned to the room, evenly
// in log frequency with both ends kept; an inline set keeps its rule.
TEST(ExperimentalData, FilesWithMorePointsThanTheRoomAreThinned) {
  TempDir dir;
  std::string big;
  // The points are 1/48 octave apart from 20 Hz upwards, and each value is its own index, so the
  // value of a kept point tells which line it came from.
  for (int k = 0; k < 480; ++k) {
    big +=
        std::to_string(20.0 * std::pow(2.0, k / 48.0)) + " " + std::to_string(k) + "\n";
  }
  dir.Write("big.frd", big);
  std::string inline250 = "EXPERIMENTAL SPL\n";
  for (int i = 1; i <= 250; ++i) inline250 += std::to_string(i) + " 80\n";
  struct Case {
    std::string text;
    int kept;
    std::string notice;
  };
  // An inline set of 250 points leaves room for 50 of the file's 480. Thinning is reported as a
  // notice, not as an error.
  const std::vector<Case> cases = {
      {"EXPERIMENTAL SPL big.frd\n", 300,
       "big.frd thinned from 480 to 300 points in line 1"},
      {inline250 + "EXPERIMENTAL IMPEDANCE big.frd\n", 50,
       "big.frd thinned from 480 to 50 points in line 252"},
  };
  for (const Case& c : cases) {
    auto r = ReadText(c.text + "CIRCUIT\nRES 8 0 1 F\n", dir.path);
    EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
    EXPECT_EQ(r->report.notices, std::vector<std::string>{c.notice});
    const ExperimentalSet& set = r->description.experimentalSets.back();
    ASSERT_EQ(set.count, c.kept);
    // The set number counts from 1, so the size of the list is the number of the last set.
    const int start = ExperimentalSetStart(
        r->description, static_cast<int>(r->description.experimentalSets.size()));
    const auto f = [&](int i) {
      return double{r->store.experimentalFrequency[start + i]};
    };
    EXPECT_FLOAT_EQ(f(0), 20.0f);
    // The last line of the file has the value 479, which shows that the upper end was kept.
    EXPECT_EQ(r->store.experimentalValue[start + c.kept - 1], 479.0f);
    // Steps in log frequency as even as the file's own 1/48 octave allows.
    const double step = std::log(f(c.kept - 1) / f(0)) / (c.kept - 1);
    for (int i = 1; i < c.kept; ++i) {
      // Only points present in the file can be chosen, so a gap may miss the ideal step by up to
      // one file step. For 300 points the ideal is 479 / 299, about 1.6 file steps, so gaps of 1
      // and 2 steps have to alternate.
      EXPECT_NEAR(std::log(f(i) / f(i - 1)), step, std::log(2.0) / 48.0 + 1e-6) << i;
    }
    EXPECT_EQ(r->description.components.size(), 1u);
  }
}

}  // namespace
}  // namespace zephon
