/*
 * Checks how FRD, ZMA, HOR and VER lines of a data file turn into curves, entries, notices and
 * errors. The tests write small measurement files to a temporary directory, pass a data text
 * naming them to ReadWithGrid, and inspect the description and report it filled. A file becomes a
 * curve that several entries can share by index, while an accepted line becomes an entry with its
 * own driver and phase flag. Expected messages end in the line number of the data text, so
 * inserting a line into a text shifts them.
 */
#include "core/description/measured_driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "read_helpers.h"
#include "support/temp_dir.h"

namespace zephon {
namespace {

// Reads text with the analysis grid 20 Hz to 20 kHz in the store, as the
// program does, so that the notices compare files with it.
std::unique_ptr<Reading> ReadWithGrid(const std::string& text, const std::string& dir) {
  auto r = std::make_unique<Reading>();
  // The weights must be set before the read, since the validity check that ReadDataFile can run
  // reports weights of 0 or less.
  PrepareStore(r->store);
  FrequencyGrid grid;
  grid.count = kTestPointCount;
  for (int i = 1; i <= kTestPointCount; ++i) {
    // Log spacing over three decades, counted from 1: i = 1 gives 20 * 1000^0 = 20 Hz and i = 50
    // gives 20 * 1000^1 = 20000 Hz.
    grid.frequency[i] =
        static_cast<float>(20.0 * std::pow(1000.0, (i - 1) / (kTestPointCount - 1.0)));
  }
  TextLineSource source(text);
  r->outcome = ReadDataFile(r->description, r->store, source,
                            {"TEST.DAT", dir, kTestPointCount}, r->report, BandOf(grid));
  return r;
}

// The three files together reach at least from 20 to 20000 Hz, so no notice about a short band
// mixes with those about derived phase.
TEST(MeasuredDriver, NamesOptionsAndOneReadingPerFile) {
  TempDir dir;
  // Neither the line starting with "*" nor the column titles count as points; only the three
  // numeric rows end up in the curve.
  dir.Write("My Woofer.frd",
            "* REW export\nFreq(Hz) SPL(dB) Phase(degrees)\n"
            "20 80 170\n200 90 10\n20000 88 -80\n");
  // The row at 0 Hz is dropped without an error, unlike a negative frequency, and the fourth
  // column of the 100 Hz row is ignored.
  dir.Write("woofer.zma",
            "\xEF\xBB\xBF"
            "Freq\tOhms\tDeg\r\n0 6.0 0\r\n10\t6.1\t1\r\n"
            "100;7,5;20,5;0.99\r\n30000, 20, 60\r\n");
  dir.Write("level.frd", "20 70\n20000 70\n");
  // The environment belongs to the whole process, so the old value is kept and put back right
  // after the read.
  const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("HOME", dir.path.c_str(), 1);
  auto r = ReadWithGrid(
      "DRIVER 2\nWoofer\nSOUND PRESSURE\nFRD \"My Woofer.frd\" ! measured\n"
      "IMPEDANCE\nzma woofer.zma minimum\n"
      "DRIVER 3\nTwin\nSOUND PRESSURE\nFRD \"~/My Woofer.frd\"\nFRD level.frd\n"
      "FRD \"" +
          dir.path + "My Woofer.frd\" MINIMUM c same file\n",
      dir.path);
  setenv("HOME", home.c_str(), 1);
  const SystemDescription& d = r->description;
  // The streamed errors[0] is evaluated only if the expectation fails, which means that there is
  // an error to show.
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  // "~/" and the absolute name are the same file as the first line's.
  ASSERT_EQ(d.measuredCurves.size(), 3u);
  // The curve keeps the name from the line that first read it; the later spellings of the same
  // file do not replace it.
  EXPECT_EQ(d.measuredCurves[0].name, "My Woofer.frd");
  EXPECT_EQ(d.measuredCurves[0].frequency, (std::vector<float>{20, 200, 20000}));
  EXPECT_EQ(d.measuredCurves[0].phase, (std::vector<float>{170, 10, -80}));
  // The byte-order mark, CR LF, the DC line, tabs, commas and a semicolon
  // line with decimal commas.
  EXPECT_EQ(d.measuredCurves[1].frequency, (std::vector<float>{10, 100, 30000}));
  // In the semicolon row "7,5" is the number 7.5, whereas in "30000, 20, 60" the commas separate
  // columns.
  EXPECT_EQ(d.measuredCurves[1].value, (std::vector<float>{6.1f, 7.5f, 20}));
  EXPECT_EQ(d.measuredCurves[1].phase, (std::vector<float>{1, 20.5f, 60}));
  EXPECT_TRUE(d.measuredCurves[2].phase.empty());
  // Newest first: the absolute name, level.frd, "~/", the ZMA, the first FRD.
  ASSERT_EQ(d.measuredEntries.size(), 5u);
  const MeasuredEntry& first = d.measuredEntries[4];
  EXPECT_EQ(first.kind, MeasuredKind::Frd);
  EXPECT_EQ(first.driver, 2);
  EXPECT_EQ(first.module, ModuleKind::SoundPressure);
  EXPECT_FALSE(first.derivePhase);
  EXPECT_EQ(d.measuredEntries[3].kind, MeasuredKind::Zma);
  EXPECT_EQ(d.measuredEntries[3].module, ModuleKind::Impedance);
  // MINIMUM, here in lower case, overrides the phase column that the file does have.
  EXPECT_TRUE(d.measuredEntries[3].derivePhase);
  // Entries 2 and 0 share curve 0 but differ in derivePhase: the choice belongs to the line, so
  // the measured phase in the shared curve must stay as read.
  EXPECT_EQ(d.measuredEntries[2].curve, 0);
  EXPECT_FALSE(d.measuredEntries[2].derivePhase);
  EXPECT_TRUE(d.measuredEntries[1].derivePhase);  // no phase column
  EXPECT_EQ(d.measuredEntries[0].curve, 0);
  EXPECT_EQ(d.measuredEntries[0].driver, 3);
  EXPECT_TRUE(d.measuredEntries[0].derivePhase);
  ASSERT_EQ(r->report.notices.size(), 3u);
  EXPECT_EQ(r->report.notices[0], "Minimum phase derived for woofer.zma in line 6");
  EXPECT_EQ(r->report.notices[1], "Minimum phase derived for level.frd in line 11");
  // A long name keeps its end, so that the message fits its row.
  EXPECT_EQ(r->report.notices[2].substr(0, 29), "Minimum phase derived for ...");
  EXPECT_TRUE(r->report.notices[2].ends_with("/My Woofer.frd in line 12"));
}

TEST(MeasuredDriver, ABandShorterThanTheGridIsNamedOnce) {
  TempDir dir;
  dir.Write("t.frd", "1000 90 0\n1500 91 -10\n10000 90 -40\n");
  auto r = ReadWithGrid(
      "DRIVER 1\nTweeter\nSOUND PRESSURE\nFRD t.frd\nDRIVER 2\nSame\n"
      "SOUND PRESSURE\nFRD t.frd\n",
      dir.path);
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  ASSERT_EQ(r->description.measuredEntries.size(), 2u);
  // Once per file, however many lines name it.
  EXPECT_EQ(r->report.notices,
            std::vector<std::string>{"t.frd covers 1000 to 10000 Hz in line 4"});
}

// One file named by an FRD and a ZMA line is checked by the rules of each:
// a level below 0 dB is no impedance.
TEST(MeasuredDriver, AFileReadAsBothKindsMeetsTheRulesOfEach) {
  // A value of -3 is a valid level in dB, so the FRD line is accepted. The ZMA line must apply its
  // own rule although the file has already been read once.
  TempDir dir;
  dir.Write("both.txt", "100 -3 0\n200 6 0\n");
  auto r = ReadWithGrid(
      "DRIVER 1\nD\nSOUND PRESSURE\nFRD both.txt\nIMPEDANCE\nZMA both.txt\n", dir.path);
  EXPECT_EQ(r->report.errors, std::vector<std::string>{
                                  "Line 1 of both.txt: impedance not above 0 in line 6"});
  ASSERT_EQ(r->description.measuredEntries.size(), 1u);
  EXPECT_EQ(r->description.measuredEntries[0].kind, MeasuredKind::Frd);
}

// Every bad input is one message with the file and its line; the line makes
// no entry, and the rest of the data file is read.
TEST(MeasuredDriver, BadInputIsReportedAndMakesNoEntry) {
  TempDir dir;
  dir.Write("one.frd", "* one point\n100 80 0\n");
  // Only 150 after 200 is reported; the following 300 is above both, so the file gives a single
  // message.
  dir.Write("falling.frd", "100 80\n200 81\n150 82\n300 83\n");
  dir.Write("word.frd", "100 80 0\n200 8o 0\n300 80 0\n");
  // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it counts as not
  // finite.
  dir.Write("huge.frd", "100 80 0\n200 1e39 0\n300 80 0\n");
  dir.Write("phase.frd", "100 80 0\n200 80 -inf\n300 80 0\n");
  dir.Write("negative.frd", "-100 80 0\n200 80 0\n300 80 0\n");
  dir.Write("zero.zma", "100 6 0\n200 0 0\n300 -1 0\n400 7 0\n");
  // The length is given because the data holds a zero byte, at which a plain C string would end: 9
  // characters of text with the newline plus 4 bytes make 13.
  dir.Write("binary.frd", std::string("100 80 0\n\x01\x02\x00\x7f", 13));
  dir.Write("row.frd", "100 80 0\n200\n300 80 0\n");
  dir.Write("good.frd", "100 80 0\n300 80 0\n");
  // Decimal commas between blanks: each comma would split a number in two.
  dir.Write("comma.frd", "100,5 80,25 -1,5\n200 80,5\n");
  // The errors are written without their " in line N" ending, which the loop adds. A case may hold
  // a module header before the line under test.
  struct Case {
    std::string line;
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {"FRD missing.frd", {"Cannot read missing.frd: No such file or directory"}},
      {"FRD .", {"Cannot read .: Is a directory"}},
      {"FRD one.frd", {"Fewer than 2 points in one.frd"}},
      {"FRD falling.frd", {"Line 3 of falling.frd: frequency not rising"}},
      {"FRD word.frd", {"Line 2 of word.frd: value not a finite number"}},
      {"FRD huge.frd", {"Line 2 of huge.frd: value not a finite number"}},
      {"FRD phase.frd", {"Line 2 of phase.frd: value not a finite number"}},
      {"FRD negative.frd", {"Line 1 of negative.frd: frequency not above 0"}},
      {"FRD binary.frd", {"binary.frd is not a text file"}},
      {"FRD row.frd", {"Line 2 of row.frd: not a data point"}},
      {"FRD comma.frd",
       {"Line 1 of comma.frd: decimal comma without ;",
        "Line 2 of comma.frd: decimal comma without ;"}},
      {"IMPEDANCE\nZMA zero.zma",
       {"Line 2 of zero.zma: impedance not above 0",
        "Line 3 of zero.zma: impedance not above 0"}},
      {"IMPEDANCE\nFRD good.frd", {"FRD belongs under SOUND PRESSURE"}},
      {"ZMA good.frd", {"ZMA belongs under IMPEDANCE"}},
      {"FRD \"\"", {"FRD must be followed by a file name"}},
      {"FRD \"good.frd", {"No closing quote after the file name"}},
      {"FRD good.frd LOUD", {"Only MINIMUM may follow the file name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text =
        "DRIVER 1\nWoofer\nSOUND PRESSURE\n" + c.line + "\nCIRCUIT\nRES 8 0 1 F\n";
    // The valid RES line after the bad one shows whether reading went on.
    auto r = ReadWithGrid(text, dir.path);
    const int line = c.line.starts_with("IMPEDANCE") ? 5 : 4;
    std::vector<std::string> expected;
    for (const std::string& e : c.errors)
      expected.push_back(e + " in line " + std::to_string(line));
    EXPECT_EQ(r->report.errors, expected);
    EXPECT_TRUE(r->description.measuredEntries.empty());
    // No curve may stay behind either, even where the file is good and only the line is refused,
    // as with LOUD.
    EXPECT_TRUE(r->description.measuredCurves.empty());
    EXPECT_EQ(r->description.components.size(), 1u);
  }
}

// The polar lines of a driver: each plane's angles with their files, read
// like the FRD's (one reading per file, MINIMUM or no phase column derives
// the phase); other drivers keep none.
TEST(MeasuredDriver, PolarLinesFollowTheOnAxisFrd) {
  // Curves are numbered by first use: on.frd is 0, h30.frd is 1 and level.frd is 2. VER 180
  // therefore points back to curve 0 instead of adding a fourth.
  TempDir dir;
  dir.Write("on.frd", "100 80 0\n10000 80 -90\n");
  dir.Write("h30.frd", "100 79 0\n10000 75 -100\n");
  dir.Write("level.frd", "100 70\n10000 60\n");
  auto r = ReadWithGrid(
      "DRIVER 1\nTweeter\nSOUND PRESSURE\nFRD on.frd\nHOR 30 h30.frd\n"
      "hor -30 \"h30.frd\" minimum ! mirrored\nVER -12.5, level.frd\nVER 180 on.frd\n"
      "DRIVER 2\nWoofer\nSOUND PRESSURE\nFRD on.frd\n",
      dir.path);
  const SystemDescription& d = r->description;
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  ASSERT_EQ(d.measuredCurves.size(), 3u);
  ASSERT_EQ(d.polarEntries.size(), 4u);
  struct Expected {
    PolarPlane plane;
    float angle;
    int curve;
    bool derive;
  };
  // These stand in the order of the data file, not newest first like measuredEntries. The second
  // derives its phase because of MINIMUM, the third because level.frd has no phase column.
  const Expected expected[] = {{PolarPlane::Horizontal, 30.0f, 1, false},
                               {PolarPlane::Horizontal, -30.0f, 1, true},
                               {PolarPlane::Vertical, -12.5f, 2, true},
                               {PolarPlane::Vertical, 180.0f, 0, false}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.polarEntries[i].plane, expected[i].plane);
    EXPECT_EQ(d.polarEntries[i].angleDegrees, expected[i].angle);
    EXPECT_EQ(d.polarEntries[i].curve, expected[i].curve);
    EXPECT_EQ(d.polarEntries[i].derivePhase, expected[i].derive);
    // Driver 2 names the same on-axis file, yet the polar entries stay with driver 1.
    EXPECT_EQ(d.polarEntries[i].driver, 1);
  }
}

TEST(MeasuredDriver, BadPolarLinesAreReportedAndMakeNoEntry) {
  TempDir dir;
  dir.Write("good.frd", "100 80 0\n300 80 0\n");
  dir.Write("one.frd", "100 80 0\n");
  struct Case {
    std::string lines;  // after DRIVER 1 / SOUND PRESSURE; the bad line is last
    std::string error;
  };
  // The angle range is open at -180 and closed at 180, so the direction straight behind has one
  // spelling. The angle 0 is refused because that is the on-axis FRD. Duplicates are found by
  // value: 30 and 30.0 are the same angle.
  const std::vector<Case> cases = {
      {"HOR 30 good.frd", "HOR needs the driver's on-axis FRD line before it"},
      {"FRD good.frd\nIMPEDANCE\nVER 30 good.frd", "VER belongs under SOUND PRESSURE"},
      {"FRD good.frd\nHOR good.frd", "HOR must be followed by an angle and a file name"},
      {"FRD good.frd\nHOR 3O good.frd",
       "HOR must be followed by an angle and a file name"},
      {"FRD good.frd\nHOR 0 good.frd", "HOR angle must be in -180 < a <= 180 and not 0"},
      {"FRD good.frd\nVER -180 good.frd",
       "VER angle must be in -180 < a <= 180 and not 0"},
      {"FRD good.frd\nVER 190 good.frd",
       "VER angle must be in -180 < a <= 180 and not 0"},
      {"FRD good.frd\nHOR 30", "HOR must be followed by a file name"},
      {"FRD good.frd\nHOR 30 good.frd LOUD", "Only MINIMUM may follow the file name"},
      {"FRD good.frd\nHOR 30 one.frd", "Fewer than 2 points in one.frd"},
      {"FRD good.frd\nVER 30 good.frd\nVER 30.0 good.frd",
       "VER 30.0 is given twice for this driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto r =
        ReadWithGrid("DRIVER 1\nWoofer\nSOUND PRESSURE\n" + c.lines + "\n", dir.path);
    const int line =
        4 + static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
    EXPECT_EQ(r->report.errors,
              (std::vector<std::string>{c.error + " in line " + std::to_string(line)}));
    // In the duplicate case the first VER line is valid and stays; only the repeated one is
    // dropped.
    const size_t kept = c.lines.find("VER 30.0") != std::string::npos ? 1u : 0u;
    EXPECT_EQ(r->description.polarEntries.size(), kept);
  }
}

}  // namespace
}  // namespace zephon
