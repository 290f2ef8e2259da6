/*
 * Checks the rules a data file must meet once it has been read without syntax errors. The tests
 * build texts from three valid blocks, break one rule or a few, and compare the findings recorded
 * by the report with the exact wording and order expected. A finding makes the data invalid but is
 * not a reading error. The weights do not come from the text, so the last test sets them in the
 * store before the read.
 */
#include "core/description/validity_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_helpers.h"

namespace zephon {
namespace {

// Smallest circuit that passes: nodes 0 and 1 are both used, and one SPK line connects driver 1.
// Lines appended directly after it still belong to the CIRCUIT module.
const std::string kCircuit = "CIRCUIT\nRES 8 0 1 F\nSPK 1 0 1 0 0 0 POSITIVE\n";
const std::string kTarget = "TARGET\nSEN 90 DB\n";
const std::string kDriver = "DRIVER 1\nWoofer\n";

// The order of the findings is part of what is tested, because the whole vectors are compared.
TEST(ValidityCheck, RulesAndTheirFindings) {
  struct Case {
    std::string text;
    std::vector<std::string> findings;
  };
  // The first case is the valid base that the others vary. An added component is number 2, since
  // the base already has one. Weights are reported from the newest RAB back, so #3 comes before
  // #2. The lower limit applies to the magnitude: -1E-6 is only negative, but -1E-20 is also too
  // small and gives two findings. Repeating DRIVER 1 counts as a fifth module.
  const std::vector<Case> cases = {
      {kCircuit + kTarget + kDriver, {}},
      {kCircuit + "TARGET IMPEDANCE\n" + kDriver,
       {"the SEN submodule in the TARGET module was omitted"}},
      {kCircuit + kDriver, {"no user TARGET module was specified"}},
      {kCircuit + kTarget + "SEN 80 DB\n" + kDriver,
       {"more than one target SEN submodule was specified"}},
      {kCircuit + kTarget + "XYZ 0 0 2\nRAB 1 0 0 1 A\n" + kDriver,
       {"cannot use RAB and XYZ modules in same data file"}},
      {kCircuit + kTarget + "RAB 1 0 0 1 I\nRAB 1 0 0 1 OFF\n" + kDriver,
       {"no active RAB modules were specified"}},
      {kCircuit + kTarget + "RAB 1 0 0 1 A\nRAB 1 0 0 2000 A\nRAB 1 0 0 -1 A\n" + kDriver,
       {"weighting in RAB module #3 is < 0 or > 1000",
        "weighting in RAB module #2 is < 0 or > 1000"}},
      {"CIRCUIT\n" + kTarget + kDriver,
       {"CIRCUIT module header encountered but no circuit was defined.",
        "node number 0 is not used in the range 0 to 0",
        "number of SPK submodules is less than one"}},
      {kCircuit + "RES 8 1 3 F\n" + kTarget + kDriver,
       {"node number 2 is not used in the range 0 to 3"}},
      {kCircuit + "RES 8 1 0 F\n" + kTarget + kDriver,
       {"node 1 is greater than node 2 for component 2 in CIRCUIT module"}},
      {kCircuit + "RES 8 1 1 F\n" + kTarget + kDriver,
       {"node 1 is equal to node 2 for component 2 in CIRCUIT module"}},
      {kCircuit + "SPK 1 1 1 0 0 0 P\n" + kTarget + kDriver,
       {"node 1 is equal to node 2 for SPK submodule 2 in CIRCUIT module"}},
      {kCircuit + "SPK 1 1 0 0 0 0 P\n" + kTarget + kDriver,
       {"node 1 is greater than node 2 for SPK submodule 2 in CIRCUIT module"}},
      {kCircuit + "RES 8 -1 1 F\n" + kTarget + kDriver,
       {"invalid number for node 1 for component 2 in CIRCUIT module"}},
      {kCircuit + "SPK 1 -2 1 0 0 0 P\n" + kTarget + kDriver,
       {"invalid value for node 1 for SPK submodule 2 in CIRCUIT module"}},
      {kCircuit + "SPK 3 0 1 0 0 0 P\n" + kTarget + kDriver,
       {"DRIVER 3 not defined but used in SPK submodule"}},
      {kCircuit + kTarget,
       {"number of DRIVER modules is less than one",
        "DRIVER 1 not defined but used in SPK submodule"}},
      {kCircuit + kTarget + kDriver +
           "DRIVER 2\nB\nDRIVER 3\nC\nDRIVER 4\nD\nDRIVER 1\nE\n",
       {"number of DRIVER modules is greater than 4"}},
      {kCircuit + "CAP 0 0 1 F\n" + kTarget + kDriver,
       {"value less than 1.0E-15 for component number 2"}},
      {kCircuit + "CAP -1E-6 0 1 F\n" + kTarget + kDriver,
       {"negative value for component number 2"}},
      {kCircuit + "CAP -1E-20 0 1 F\n" + kTarget + kDriver,
       {"value less than 1.0E-15 for component number 2",
        "negative value for component number 2"}},
  };
  for (const Case& c : cases) {
    auto r = ReadText(c.text);
    // Syntax must be accepted first; otherwise the findings would say nothing about the rule under
    // test.
    ASSERT_TRUE(r->report.errors.empty()) << c.text << r->report.errors[0];
    EXPECT_EQ(r->report.findings, c.findings) << c.text;
    // The total passed to EndCheck has to match the number of single findings.
    EXPECT_EQ(r->report.checkTotal, static_cast<int>(c.findings.size())) << c.text;
    EXPECT_EQ(r->description.dataValid(), c.findings.empty()) << c.text;
  }
}

// The components use nodes 0, 1 and 62, which leaves 61 - 2 + 1 = 60 gaps at indices 0 to 59. The
// component's own finding and the one about the maximum follow.
TEST(ValidityCheck, NodesBeyondTheLimitAreReportedWithEveryUnusedNode) {
  auto r = ReadText(kCircuit + "RES 8 1 62 F\n" + kTarget + kDriver);
  const auto& f = r->report.findings;
  // Nodes 2 to 61 unused (60), node 2 of component 2, and the maximum.
  ASSERT_EQ(f.size(), 62u);
  EXPECT_EQ(f.front(), "node number 2 is not used in the range 0 to 62");
  EXPECT_EQ(f[59], "node number 61 is not used in the range 0 to 62");
  EXPECT_EQ(f[60], "invalid number for node 2 for component 2 in CIRCUIT module");
  EXPECT_EQ(f[61], "maximum node number is greater than 60");
  // The maximum is kept as read and not cut to the limit of 60.
  EXPECT_EQ(r->description.maxNode, 62);
}

// The first point is inactive, so the first active one is 2 and two are counted. The weights stay
// 16, 4 and 9, neither scaled nor changed for the inactive point.
TEST(ValidityCheck, ActivePointsAreCountedAndTheirWeightsKeptAsRead) {
  auto r = ReadText(kCircuit + kTarget +
                    "RAB 1 0 0 16 I\nRAB 2 0 0 4 A\nRAB 3 0 0 9 A\n" + kDriver);
  const SystemDescription& d = r->description;
  EXPECT_TRUE(d.dataValid());
  EXPECT_EQ(d.activePointCount, 2);
  EXPECT_EQ(d.firstActivePoint, 2);
  EXPECT_EQ(d.Point(1).weight, 16.0f);
  EXPECT_EQ(d.Point(2).weight, 4.0f);
  EXPECT_EQ(d.Point(3).weight, 9.0f);
}

// A file that gives no observation point still gets one, active and with weight 1, so later steps
// find a point 1.
TEST(ValidityCheck, WithoutXyzOrRabTheTargetPointIsTheOrigin) {
  auto r = ReadText(kCircuit + kTarget + kDriver);
  const SystemDescription& d = r->description;
  ASSERT_EQ(d.counts.observationPoints, 1);
  EXPECT_TRUE(d.Point(1).active);
  EXPECT_EQ(d.Point(1).weight, 1.0f);
  EXPECT_EQ(d.Point(1).distance, 0.0f);
  EXPECT_EQ(d.firstActivePoint, 1);
}

// ReadText would fill the store itself, so the steps are written out here to change weights
// between PrepareStore and the read.
TEST(ValidityCheck, WeightingFunctionAndTheTotalOfManyFindings) {
  Reading r;
  PrepareStore(r.store);
  // Odd weights become -1 and even ones 0, so both sides of "less than or equal to zero" are
  // covered. Weights 15 to 50 stay 1 and give no finding.
  for (int i = 1; i <= 14; ++i) r.store.weighting[i] = i % 2 == 0 ? 0.0f : -1.0f;
  TextLineSource source(kCircuit + kTarget + kDriver);
  ReadRequest request{"X", "", kTestPointCount};
  r.outcome = ReadDataFile(r.description, r.store, source, request, r.report);
  EXPECT_EQ(r.outcome.invalidCount, 14);
  EXPECT_EQ(r.report.checkTotal, 14);
  ASSERT_EQ(r.report.findings.size(), 14u);
  // Weights are reported in rising order, so the last of the 14 findings names weight 14.
  EXPECT_EQ(r.report.findings[13], "value less than or equal to zero for weight 14");
  EXPECT_FALSE(r.description.dataValid());
}

}  // namespace
}  // namespace zephon
