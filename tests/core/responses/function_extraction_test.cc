/*
 * Extracts numbered functions from a small two-branch design and compares values, phases and
 * headings with figures worked out by hand. SetUp fills the description and the response store, a
 * test may then set a per-point flag in selection, and Extract and Headings both read that same
 * selection. With two branches, functions 1 to 8 belong to the branches, four each, 9 to 14 to the
 * whole system, and 15 and 16 to the experimental sets. Frequencies, observation points and series
 * entries count from 1; index 0 of the power totals holds the average.
 */
#include "core/responses/function_extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine/function_catalogue.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "support/selection_fixture.h"
#include "tui/ui/function_headings.h"

namespace zephon {
namespace {

// Two branches, three observation points with the first active one at 2, a
// grid of four points and a target SEN of 92 dB. Every stored response is
// chosen so that its value and phase follow by hand.
class ExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemDescription& d = DescriptionOf(s.app);
    BuildBranches(d, 2, 3,
                  {{3, ExperimentalType::Spl}, {2, ExperimentalType::Impedance}});
    d.firstActivePoint = 2;
    // A driver SEN read before the target's: only the target's counts.
    d.senEntries.push_front({90.0f, 1, 'D', ModuleKind::SoundPressure});
    // Function 2 shows which entry is used: a filter magnitude of 0.5 is -6.02 dB, giving 85.98
    // with this entry and 83.98 with the one in front.
    d.senEntries.push_back({92.0f, 0, 'D', ModuleKind::Target});
    s.app.settings.analysis.pointCount = 4;
    ResponseStore& st = StoreOf(s.app);
    SpkBranch& b1 = *d.BranchByNumber(1);
    for (int i = 1; i <= 4; ++i) {
      for (int p = 1; p <= 3; ++p) {
        st.branchResponse[b1.number].driverResponse[i][p] = {
            3.0f * p, 4.0f * p};  // |.| = 5p, 53.130 degrees
        st.branchResponse[b1.number].productResponse[i][p] = {
            0.0f, -1.0f * p};  // |.| = p, -90 degrees
      }
      st.branchResponse[b1.number].filterResponse[i] = {-0.5f,
                                                        0.0f};  // 0.5 at 180 degrees
      st.driverAdmittance[i][1] = {0.1f, 0.1f};  // 7.0711 ohms at -45 degrees
      // Each total contains its own point index, so a value read from the wrong point is off by
      // whole decibels.
      for (int p = 0; p <= 3; ++p) {
        st.totalSpl[i][p] = 80.0f + p;
        st.totalSplPhase[i][p] = -10.0f * p;
        st.totalPower[i][p] = 70.0f + p;
      }
      st.inputImpedance[i] = {6.0f, -8.0f};  // 10 ohms at -53.130 degrees
      st.targetSpl[i] = 88.0f;
      st.targetSplPhase[i] = 12.0f;
      st.targetImpedance[i] = -20.0f;  // an admittance of 0.1: 10 ohms
      st.targetImpedancePhase[i] = 30.0f;
      st.weighting[i] = 0.5f;
    }
    // Point 2 is the active one, so function 1 meets a zero magnitude at the fourth frequency.
    st.branchResponse[b1.number].driverResponse[4][2] = {0.0f, 0.0f};
    // Five entries serve both sets: 101 to 103 are the first set's three points, 104 and 105 the
    // second's two.
    for (int e = 1; e <= 5; ++e) {
      st.experimentalValue[e] = 100.0f + e;
      st.experimentalPhase[e] = -e;
    }
  }

  // The series starts out filled with -1, a value none of the expected results has, so entries the
  // extraction leaves alone can be recognised. A pointIndex of 0 writes the whole series, a
  // positive one just that entry, and -1 none. The ordinal tells apart the entries of a widened
  // selection.
  ExtractedSeries Extract(int pointIndex, int k, int ordinal = 1) {
    ExtractedSeries series;
    std::ranges::fill(series.value, -1.0f);
    GridOf(s.app).count = s.app.settings.analysis.pointCount;
    ExtractFunction(DescriptionOf(s.app), GridOf(s.app), StoreOf(s.app), selection,
                    pointIndex, ordinal, k, series);
    return series;
  }

  // The headings the screens print over entry ordinal of function k.
  FunctionHeadings Headings(int k, int ordinal = 1) {
    const SystemDescription& d = DescriptionOf(s.app);
    return HeadingsOf(d, CatalogueEntry(d, k), selection, ordinal);
  }

  ScriptedApp s;
  FunctionSelection selection;
};

TEST_F(ExtractionTest, ValuesPhasesAndHeadingsOfEachFunction) {
  // Magnitude 10 at the active point, so 20 dB.
  const double db5x2 = 20.0 * std::log10(10.0);  // point 2: |3p + 4pj| = 10
  // Impedances are stored in different forms. Function 4 inverts an admittance: 1 / (0.1 + 0.1j) =
  // 5 - 5j, which is 7.0711 at -45 degrees. Function 13 also turns its admittance round, so a
  // stored phase of 30 becomes -30, while function 11 is already in ohms. Functions 10 and 14 have
  // no stored phase and give 360.
  struct Case {
    int k;
    double value, phase;
    const char* heading1;
    const char* heading2;
  } cases[] = {
      {1, db5x2, 53.130, "Woofer", "Driver dB  "},
      {2, 20.0 * std::log10(0.5) + 92.0, 180.0, "Woofer", "Filter dB  "},
      {3, 20.0 * std::log10(2.0), -90.0, "Woofer", "Dri*Filt dB"},
      {4, 7.0711, -45.0, "Woofer", "Impedance  "},
      {9, 82.0, -20.0, "Total      ", "SPL in dB  "},
      {10, 72.0, 360.0, "Total Power", "Response   "},
      {11, 10.0, -53.130, "Input      ", "Impedance  "},
      {12, 88.0, 12.0, "Target SPL ", "Response dB"},
      {13, 10.0, -30.0, "Target     ", "Impedance  "},
      {14, 20.0 * std::log10(0.5) + 92.0, 360.0, "Weighting  ", "Response dB"},
  };
  for (const Case& c : cases) {
    const ExtractedSeries series = Extract(0, c.k);
    EXPECT_NEAR(series.value[3], c.value, 2e-3) << c.k;
    EXPECT_NEAR(series.phase[3], c.phase, 2e-3) << c.k;
    EXPECT_EQ(Headings(c.k).line1, c.heading1) << c.k;
    EXPECT_EQ(Headings(c.k).line2, c.heading2) << c.k;
    EXPECT_EQ(Headings(c.k).line3, std::string(11, '"'));
    EXPECT_EQ(series.pointCount, 4);
    EXPECT_FALSE(series.isExperimental);
  }
}

TEST_F(ExtractionTest, ZeroMagnitudeIsMinus999) {
  EXPECT_EQ(Extract(0, 1).value[4], -999.0f);
  StoreOf(s.app).weighting[2] = 0.0f;
  // Function 14 normally adds the 92 dB target SEN, but a zero magnitude gives exactly -999, not
  // -907.
  EXPECT_EQ(Extract(0, 14).value[2], -999.0f);
}

TEST_F(ExtractionTest, PointIndexChoosesWhatIsWritten) {
  ExtractedSeries none = Extract(-1, 9);
  EXPECT_EQ(none.value[1], -1.0f);
  // The point count is set even when no value is written.
  EXPECT_EQ(none.pointCount, 4);
  EXPECT_EQ(Headings(9).line1, "Total      ");
  ExtractedSeries one = Extract(3, 9);
  EXPECT_EQ(one.value[2], -1.0f);
  EXPECT_EQ(one.value[3], 82.0f);
  EXPECT_EQ(one.value[4], -1.0f);
}

TEST_F(ExtractionTest, WidenedEntriesUseTheirOwnPoint) {
  // With a per-point flag set, the ordinal names the observation point instead of the first active
  // one. Ordinal 3 reads magnitude 15, or 23.52 dB.
  selection.perPointDriver = true;
  ExtractedSeries driver = Extract(0, 1, 3);
  EXPECT_NEAR(driver.value[1], 20.0 * std::log10(15.0), 1e-3);
  EXPECT_EQ(Headings(1, 3).line2, "Drivr Pt #3");

  // The selection is reset between cases so that a single flag is set at a time.
  selection = {};
  selection.perPointDriverFilter = true;
  ExtractedSeries product = Extract(0, 3, 1);
  EXPECT_NEAR(product.value[1], 0.0, 1e-4);
  EXPECT_EQ(Headings(3, 1).line2, "Dr*Fi Pt #1");

  selection = {};
  selection.perPointTotalSpl = true;
  ExtractedSeries total = Extract(0, 9, 3);
  EXPECT_EQ(total.value[1], 83.0f);
  EXPECT_EQ(Headings(9, 3).line1, "Total SPL  ");
  EXPECT_EQ(Headings(9, 3).line2, "Obsvn Pt #3");

  selection = {};
  selection.perPointPower = true;
  const char* headings[] = {"Average Sum", "Obsvn Pt #1", "Obsvn Pt #2", "Obsvn Pt #3"};
  // Power has one entry more than there are points: ordinal 1 is the average at index 0, so
  // ordinal 4 reads point 3 and gives 73.
  for (int ordinal = 1; ordinal <= 4; ++ordinal) {
    ExtractedSeries power = Extract(0, 10, ordinal);
    EXPECT_EQ(power.value[1], 70.0f + ordinal - 1) << ordinal;
    EXPECT_EQ(power.phase[1], 360.0f);
    EXPECT_EQ(Headings(10, ordinal).line2, headings[ordinal - 1]);
  }
}

TEST_F(ExtractionTest, ExperimentalSetsLieBackToBack) {
  ExtractedSeries first = Extract(0, 15);
  EXPECT_TRUE(first.isExperimental);
  EXPECT_EQ(first.pointCount, 3);
  EXPECT_EQ(first.experimentalOffset, 0);
  EXPECT_EQ(Headings(15).line1, "Experimentl");
  EXPECT_EQ(Headings(15).line2, "SPL in dB  ");
  EXPECT_EQ(first.value[3], 103.0f);
  // The set ends after its own three points although the grid has four, so the fourth entry is
  // untouched.
  EXPECT_EQ(first.value[4], -1.0f);

  ExtractedSeries second = Extract(0, 16);
  EXPECT_EQ(second.pointCount, 2);
  EXPECT_EQ(second.experimentalOffset, 3);
  EXPECT_EQ(Headings(16).line2, "Impedance  ");
  // Entry 1 of the second set is stored entry 3 + 1, hence 104; its second phase is stored entry
  // 5.
  EXPECT_EQ(second.value[1], 104.0f);
  EXPECT_EQ(second.phase[2], -5.0f);
  EXPECT_EQ(second.value[3], -1.0f);
}

TEST(TargetSensitivityTest, DecibelsLinearOrNone) {
  SystemDescription d;
  EXPECT_EQ(TargetSensitivityFactor(d), 1.0);
  d.senEntries.push_front({2.5f, 0, 'L', ModuleKind::Target});
  EXPECT_DOUBLE_EQ(TargetSensitivityFactor(d), 2.5);
  // 20 dB is a factor of 10^(20/20) = 10, whereas the 'L' value above is used as it stands.
  d.senEntries.front() = {20.0f, 0, 'D', ModuleKind::Target};
  EXPECT_NEAR(TargetSensitivityFactor(d), 10.0, 1e-12);
}

}  // namespace
}  // namespace zephon
