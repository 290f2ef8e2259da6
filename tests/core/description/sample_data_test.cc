/*
 * Checks the built-in sample data at two levels: single lines fetched by number, and the system
 * description that results from reading all of them through ReadSample. The expected values are
 * those of a two-way system, with driver 1 as woofer and driver 2 as tweeter. Components are kept
 * in reading order, while branches and the submodule lists run newest first, so the indices used
 * here depend on the order of the sample lines.
 */
#include "core/description/sample_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/description/line_source.h"
#include "read_helpers.h"

namespace zephon {
namespace {

// Valid numbers run from 1 to 66. The numbers just outside and a negative one must give the end
// marker instead of reaching beyond the table.
TEST(SampleData, LinesOutsideTheTableAreTheEndOfData) {
  for (int k : {0, 67, -1}) {
    const SampleFetch fetch = SampleLine(k);
    EXPECT_EQ(fetch.text, "!") << k;
    EXPECT_TRUE(fetch.endOfData) << k;
  }
  EXPECT_EQ(SampleLine(1).text, "! ====================================================");
  EXPECT_EQ(SampleLine(43).text, "MPE  3.5E+4   0.71   0.689    LINEAR");
  EXPECT_EQ(SampleLine(66).text, "MPE  500000.0   0.49     6.31    LINEAR");
  // The last line is still data; the end is signalled only by the fetch after it.
  EXPECT_FALSE(SampleLine(66).endOfData);
}

// Reading and checking are separate steps: fileErrors tells about the first and dataValid about
// the second, so both are tested, together with the outcome.
TEST(SampleData, ReadsWithoutErrorsAndPassesTheCheck) {
  auto r = ReadSample();
  EXPECT_TRUE(r->report.errors.empty());
  EXPECT_TRUE(r->report.findings.empty());
  EXPECT_TRUE(r->description.dataRead());
  EXPECT_FALSE(r->description.fileErrors());
  EXPECT_TRUE(r->description.dataValid());
  EXPECT_TRUE(r->outcome.checked);
  EXPECT_EQ(r->outcome.invalidCount, 0);
}

struct ExpectedComponent {
  ComponentKind kind;
  float value;
  int node1, node2;
};

TEST(SampleData, ReadsIntoTheTwoWaySystem) {
  auto r = ReadSample();
  const SystemDescription& d = r->description;
  // A level of 6 dB over 2.83 V: the factor is 10^(6/20) = 1.995, which gives 5.647 V. The next
  // line checks the rounded figure with a wider tolerance.
  EXPECT_NEAR(d.inputVoltage, 2.83 * std::pow(10.0, 6.0 / 20.0), 1e-5);
  EXPECT_NEAR(d.inputVoltage, 5.65, 0.01);
  EXPECT_TRUE(d.circuitPresent);
  EXPECT_TRUE(d.targetPresent);
  EXPECT_FALSE(d.targetImpedancePresent);
  EXPECT_TRUE(d.xyzGiven);
  EXPECT_FALSE(d.rabGiven);
  EXPECT_FALSE(d.experimentalPresent);

  // The values are in base units, so 0.62e-3 is 0.62 mH and 11.97e-6 is 11.97 uF. The first node
  // is the lower one, as the validity check demands.
  const std::vector<ExpectedComponent> components = {
      {ComponentKind::Ind, 0.62e-3f, 1, 2},  {ComponentKind::Res, 14.45f, 2, 3},
      {ComponentKind::Cap, 11.97e-6f, 0, 3}, {ComponentKind::Cap, 6.25e-6f, 1, 4},
      {ComponentKind::Ind, 0.28e-3f, 0, 4},  {ComponentKind::Res, 0.69f, 4, 5}};
  ASSERT_EQ(d.components.size(), components.size());
  EXPECT_EQ(d.counts.components, 6);
  for (size_t i = 0; i < components.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(d.components[i].kind, components[i].kind);
    EXPECT_FLOAT_EQ(d.components[i].value, components[i].value);
    EXPECT_EQ(d.components[i].node1, components[i].node1);
    EXPECT_EQ(d.components[i].node2, components[i].node2);
    EXPECT_TRUE(d.components[i].variable);
    EXPECT_EQ(d.components[i].resistance, 0.0f);
  }
  EXPECT_EQ(d.variableCount, 6);
  // The highest node used by the components is 5, where the tweeter branch is connected.
  EXPECT_EQ(d.maxNode, 5);

  ASSERT_EQ(d.counts.branches, 2);
  // Lookup by number is independent of the list order, in which the tweeter's branch comes first.
  const SpkBranch* woofer = d.BranchByNumber(1);
  const SpkBranch* tweeter = d.BranchByNumber(2);
  ASSERT_NE(woofer, nullptr);
  ASSERT_NE(tweeter, nullptr);
  EXPECT_EQ(d.branches.front().number, 2);  // newest first
  EXPECT_EQ(woofer->driver, 1);
  EXPECT_EQ(woofer->node1, 0);
  EXPECT_EQ(woofer->node2, 2);
  EXPECT_FLOAT_EQ(woofer->y, -0.100f);
  EXPECT_FLOAT_EQ(woofer->z, -0.025f);
  EXPECT_EQ(tweeter->driver, 2);
  EXPECT_EQ(tweeter->node2, 5);
  EXPECT_FLOAT_EQ(tweeter->y, 0.100f);
  for (const SpkBranch* b : {woofer, tweeter}) {
    EXPECT_EQ(b->polarity, 1.0f);
    EXPECT_EQ(b->alpha, 0.0f);
    EXPECT_EQ(b->beta, 0.0f);
    EXPECT_EQ(b->axisTheta, 0.0f);
    EXPECT_EQ(b->x, 0.0f);
  }

  // Points count from 1. With both angles 0 the point lies straight ahead, so its distance equals
  // z.
  ASSERT_EQ(d.counts.observationPoints, 1);
  const ObservationPoint& point = d.Point(1);
  EXPECT_TRUE(point.active);
  EXPECT_EQ(point.weight, 1.0f);
  EXPECT_FLOAT_EQ(point.z, 2.0f);
  EXPECT_FLOAT_EQ(point.distance, 2.0f);
  EXPECT_EQ(point.alpha, 0.0f);
  EXPECT_EQ(point.beta, 0.0f);
  EXPECT_EQ(d.activePointCount, 1);
  EXPECT_EQ(d.firstActivePoint, 1);

  EXPECT_EQ(d.counts.drivers, 2);
  // Descriptions and order are indexed by driver number from 1, not from 0.
  EXPECT_EQ(d.driverDescriptions[1], "Woofer");
  EXPECT_EQ(d.driverDescriptions[2], "Tweeter");
  EXPECT_EQ(d.driverOrder[1], 1);
  EXPECT_EQ(d.driverOrder[2], 2);
}

TEST(SampleData, DriverSubmodulesAreStoredNewestFirst) {
  auto r = ReadSample();
  const SystemDescription& d = r->description;

  // SEN: tweeter 90 dB, woofer 92 dB, target 92 dB (read first, visited last).
  ASSERT_EQ(d.senEntries.size(), 3u);
  EXPECT_EQ(d.senEntries[0].value, 90.0f);
  EXPECT_EQ(d.senEntries[0].driver, 2);
  EXPECT_EQ(d.senEntries[0].module, ModuleKind::SoundPressure);
  EXPECT_EQ(d.senEntries[1].driver, 1);
  EXPECT_EQ(d.senEntries[2].module, ModuleKind::Target);
  // A target belongs to no driver, which is stored as driver 0.
  EXPECT_EQ(d.senEntries[2].driver, 0);
  for (const SenEntry& e : d.senEntries) EXPECT_EQ(e.unit, 'D');

  ASSERT_EQ(d.boxModelEntries.size(), 2u);
  const BoxModelEntry& ivb = d.boxModelEntries[0];
  EXPECT_EQ(ivb.kind, BoxKind::Vented);
  EXPECT_EQ(ivb.module, ModuleKind::Impedance);
  EXPECT_FLOAT_EQ(ivb.fs, 33.7f);
  EXPECT_FLOAT_EQ(ivb.re, 6.10f);
  EXPECT_FLOAT_EQ(ivb.le, 6.63e-4f);
  EXPECT_FLOAT_EQ(ivb.qms, 6.34f);
  EXPECT_FLOAT_EQ(ivb.qes, 0.28f);
  // The impedance model is given Qms and Qes, and Qts is derived from them: 1 / (1/0.28 + 1/6.34)
  // = 0.268. The sound pressure model below is given 0.27 directly, so the two differ slightly.
  EXPECT_NEAR(ivb.qts, 1.0 / (1.0 / 0.28 + 1.0 / 6.34), 1e-6);
  EXPECT_NEAR(ivb.qts, 0.268, 0.001);
  const BoxModelEntry& svb = d.boxModelEntries[1];
  EXPECT_EQ(svb.module, ModuleKind::SoundPressure);
  EXPECT_EQ(svb.driver, 1);
  EXPECT_FLOAT_EQ(svb.fs, 33.7f);
  EXPECT_FLOAT_EQ(svb.qts, 0.27f);
  EXPECT_FLOAT_EQ(svb.alpha, 4.0f);
  EXPECT_FLOAT_EQ(svb.h, 1.5f);
  EXPECT_FLOAT_EQ(svb.ql, 7.0f);
  // The sound pressure model has no voice coil resistance, and the field stays 0.
  EXPECT_EQ(svb.re, 0.0f);

  ASSERT_EQ(d.hlrEntries.size(), 1u);
  EXPECT_FLOAT_EQ(d.hlrEntries[0].f0, 535.0f);
  EXPECT_EQ(d.hlrEntries[0].a, 0.0f);
  EXPECT_FLOAT_EQ(d.hlrEntries[0].qms, 3.14f);
  EXPECT_FLOAT_EQ(d.hlrEntries[0].qes, 0.43f);
  EXPECT_EQ(d.hlrEntries[0].response, 'H');
  EXPECT_EQ(d.hlrEntries[0].driver, 2);

  ASSERT_EQ(d.impEntries.size(), 1u);
  EXPECT_FLOAT_EQ(d.impEntries[0].p[2], 34.80f);
  EXPECT_EQ(d.impEntries[0].module, ModuleKind::Impedance);

  ASSERT_EQ(d.filterEntries.size(), 2u);
  EXPECT_FLOAT_EQ(d.filterEntries[0].fc, 25000.0f);
  EXPECT_EQ(d.filterEntries[0].driver, 2);
  EXPECT_FLOAT_EQ(d.filterEntries[1].fc, 4350.0f);
  for (const FilterEntry& f : d.filterEntries) {
    EXPECT_EQ(f.type, 14);
    EXPECT_EQ(f.passband, 'L');
  }

  // 2 + 5 for the woofer, 8 + 5 for the tweeter; the newest is line 66.
  ASSERT_EQ(d.mpeEntries.size(), 20u);
  EXPECT_FLOAT_EQ(d.mpeEntries[0].f0, 500000.0f);
  EXPECT_FLOAT_EQ(d.mpeEntries[0].gain, 6.31f);
  EXPECT_EQ(d.mpeEntries[0].module, ModuleKind::Impedance);
  const MpeEntry& line43 = d.mpeEntries[14];
  EXPECT_FLOAT_EQ(line43.f0, 35000.0f);
  EXPECT_FLOAT_EQ(line43.gain, 0.689f);
  const MpeEntry& line35 = d.mpeEntries[19];
  EXPECT_FLOAT_EQ(line35.f0, 580.0f);
  EXPECT_NEAR(line35.gain, std::pow(10.0, -1.10 / 20), 1e-6);
  EXPECT_FLOAT_EQ(line35.q, 2.65f);
  EXPECT_EQ(line35.module, ModuleKind::SoundPressure);
  EXPECT_NEAR(d.mpeEntries[18].gain, std::pow(10.0, 3.00 / 20), 1e-6);
  // Counting by driver and module catches entries filed under the wrong module, which the total of
  // 20 would not show.
  int tweeterSound = 0;
  for (const MpeEntry& e : d.mpeEntries) {
    tweeterSound += e.driver == 2 && e.module == ModuleKind::SoundPressure ? 1 : 0;
  }
  EXPECT_EQ(tweeterSound, 8);

  EXPECT_TRUE(d.tfnEntries.empty());
  EXPECT_TRUE(d.icrEntries.empty());
  EXPECT_TRUE(d.epdEntries.empty());
  EXPECT_EQ(d.title.lineCount, 0);
}

}  // namespace
}  // namespace zephon
