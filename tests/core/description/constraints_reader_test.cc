// The CONSTRAINTS module as the reader takes it: defaults, each submodule,
// the errors of its lines, the RANGE of a missing component and the start
// values moved inside their ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/description/sample_data.h"
#include "read_helpers.h"

namespace zephon {
namespace {

// Gives the built-in sample as text with the module appended. Every sample line gets its newline
// back, so the module starts on a line of its own; an empty module gives the sample alone, which
// the line count further down relies on.
std::string SampleWith(const std::string& module) {
  std::string text;
  SampleLineSource source;
  for (std::string line; source.Next(line) == FetchStatus::Line;) text += line + "\n";
  return text + module;
}

TEST(ConstraintsReader, WithoutTheModuleNothingIsPresent) {
  const auto reading = ReadSample();
  EXPECT_FALSE(reading->description.constraints.present);
  EXPECT_TRUE(reading->description.dataValid());
}

TEST(ConstraintsReader, DefaultsAndEverySubmodule) {
  // The bare keyword is enough to mark the module present, and every setting then holds its
  // default. kindRange is ordered RES, CAP, IND.
  const auto bare = ReadText(SampleWith("CONSTRAINTS\n"));
  const Constraints& d = bare->description.constraints;
  ASSERT_TRUE(d.present);
  EXPECT_FALSE(d.bandGiven);
  EXPECT_EQ(d.starts, 10);
  EXPECT_EQ(d.minimumImpedance, 0.0f);
  EXPECT_EQ(d.kindRange[0].low, 0.1f);
  EXPECT_EQ(d.kindRange[1].high, 1000.0E-6f);
  EXPECT_EQ(d.kindRange[2].low, 0.01E-3f);

  // The two RANGE 2 lines differ in both bounds, so the result shows which one was kept. The
  // sample's 14.45 lies inside both, so the start value plays no part.
  const auto full = ReadText(SampleWith(
      "CONSTRAINTS\nBAND 1000 20000 ! Hz\nRANGE CAP 1E-6 470E-6\nRANGE 2 2 20\n"
      "RANGE 2 3 30\nZMIN 3.2\nSTARTS 4\n"));
  // The streamed errors[0] is evaluated only when the assertion fails, that is when the list has
  // an entry.
  ASSERT_TRUE(full->report.errors.empty()) << full->report.errors[0];
  const SystemDescription& f = full->description;
  EXPECT_TRUE(f.dataValid());
  // The lower edge belongs to the band: 1000 Hz is in, 999 Hz is out.
  EXPECT_TRUE(f.constraints.InBand(1000.0f) && !f.constraints.InBand(999.0f));
  EXPECT_EQ(f.constraints.minimumImpedance, 3.2f);
  EXPECT_EQ(f.constraints.starts, 4);
  EXPECT_EQ(RangeOf(f, 3).low, 1E-6f);   // CAP 11.97E-6: its kind's
  // A range given for a component number also goes before that of its kind, which for RES would
  // start at 0.1.
  EXPECT_EQ(RangeOf(f, 2).low, 3.0f);    // the last RANGE 2 wins
  EXPECT_EQ(RangeOf(f, 1).high, 20E-3f);  // IND: the default
}

TEST(ConstraintsReader, LinesThatAreErrors) {
  struct Case {
    std::string line, error;
  };
  // Equal bounds are refused like reversed ones, a missing token is reported before the values are
  // compared, and a component line is not recognised inside the module.
  const std::vector<Case> cases = {
      {"BAND 2000 1000", "BAND needs frequencies fmin < fmax, both above 0 Hz"},
      {"BAND 0 1000", "BAND needs frequencies fmin < fmax, both above 0 Hz"},
      {"BAND 100", "Too few tokens of data"},
      {"RANGE CAP 1E-6 1E-6", "RANGE needs lo < hi, both above 0"},
      {"RANGE RES -1 10", "RANGE needs lo < hi, both above 0"},
      {"RANGE BOX 1 10", "RANGE applies to RES, CAP, IND or a component number"},
      {"RANGE 2.5 1 10", "RANGE applies to RES, CAP, IND or a component number"},
      {"RANGE 3 1 10 20", "Too many tokens of data"},
      {"RANGE 12 1 10", "RANGE names component 12, but the circuit has 6"},
      {"ZMIN 0", "ZMIN must be above 0 ohms"},
      {"ZMIN X", "Error while trying to convert data"},
      {"STARTS 0", "STARTS must be a whole number from 1 to 1000"},
      {"STARTS 2.5", "STARTS must be a whole number from 1 to 1000"},
      {"RES 1 0 2 VARIABLE", "Unrecognised data encountered"},
  };
  const std::string sample = SampleWith("");
  const int moduleLine = static_cast<int>(std::count(sample.begin(), sample.end(), '\n')) + 1;
  for (const Case& c : cases) {
    const auto reading = ReadText(SampleWith("CONSTRAINTS\n" + c.line + "\n"));
    // Exactly one error is required, so a bad line must not set off follow-up errors. ASSERT also
    // guards the errors[0] below.
    ASSERT_EQ(reading->report.errors.size(), 1u) << c.line;
    EXPECT_EQ(reading->report.errors[0],
              c.error + " in line " + std::to_string(moduleLine + 1))
        << c.line;
    EXPECT_FALSE(reading->description.dataValid());
  }
}

TEST(ConstraintsReader, StartValuesOutsideTheirRangeMoveInsideWithANotice) {
  // Component 2 is RES 14.45 (line 15), component 6 RES 0.69 (line 26).
  const auto reading = ReadText(SampleWith("CONSTRAINTS\nRANGE 2 1 10\n"));
  const SystemDescription& d = reading->description;
  EXPECT_TRUE(d.dataValid());
  // Component numbers count from 1 and the vector from 0, so component 2 is components[1]. Its
  // 14.45 lies above the range 1 to 10 and moves to the nearer bound, 10.
  EXPECT_EQ(d.components[1].value, 10.0f);
  EXPECT_EQ(d.components[5].value, 0.69f);  // inside RES 0.1 to 100
  ASSERT_EQ(reading->report.notices.size(), 1u);
  // The line quoted is the component's own, not that of the RANGE line.
  EXPECT_EQ(reading->report.notices[0],
            "component 2 starts at 10, inside its RANGE in line " +
                std::to_string(d.components[1].lineNumber));
}

}  // namespace
}  // namespace zephon
