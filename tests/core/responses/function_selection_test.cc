/*
 * Drives the function selection screen with scripted keys and checks the rows drawn, the choices
 * returned, how a function number is decoded, and how a lone choice widens to one entry per
 * observation point. A screen test builds a design, queues its keys, calls SelectFunctions and
 * then reads rows back from the scripted screen. Numbers run through the branches first, four to a
 * branch, then six system functions, then the experimental sets. The screen shows them as A to Z,
 * then 1 to 9, then 0.
 */
#include "core/responses/function_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/design_access.h"
#include "support/scripted_app.h"
#include "support/selection_fixture.h"
#include "tui/ui/selection_screen.h"

namespace zephon {
namespace {

constexpr const char* kHeading1 =
    "Driver        Driver       Filter       Dri*Fil      Driver";
constexpr const char* kHeading2 =
    "Description   Response     Response     Response     Impedance";
constexpr const char* kHeading3 =
    "~~~~~~~~~~~   ~~~~~~~~     ~~~~~~~~     ~~~~~~~~     ~~~~~~~~~";
constexpr const char* kPrompt = "Select functions (end with <CR> or <ESC> to abort) : ";

TEST(SelectionScreenTest, TwoBranchesListSystemFunctionsInOneColumn) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 2, 1, {{5, ExperimentalType::Impedance}});
  // Keys are queued before the call because SelectFunctions reads them while it runs. Escape
  // returns no choices but leaves the screen drawn for the checks below.
  s.backend.Key(key::kEsc);
  EXPECT_EQ(SelectFunctions(s.app.screen, DescriptionOf(s.app)).count, 0);

  EXPECT_EQ(s.Row(6), FramedRow({{15, kHeading1}}));
  EXPECT_EQ(s.Row(7), FramedRow({{15, kHeading2}}));
  EXPECT_EQ(s.Row(8), FramedRow({{15, kHeading3}}));
  EXPECT_EQ(
      s.Row(9),
      FramedRow(
          {{7, "SPK 1"}, {13, ": Woofer"}, {32, "A"}, {45, "B"}, {58, "C"}, {72, "D"}}));
  EXPECT_EQ(
      s.Row(10),
      FramedRow(
          {{7, "SPK 2"}, {13, ": Tweeter"}, {32, "E"}, {45, "F"}, {58, "G"}, {72, "H"}}));
  EXPECT_EQ(s.Row(11), FramedRow({}));
  // Two branches use A to H, so the system functions start at the ninth letter, I. The one
  // experimental set adds a seventh line, O.
  const char* system[] = {
      "I  Total system SPL response in dB", "J  Total system power response in dB",
      "K  Input impedance in ohms",         "L  Target SPL function in dB",
      "M  Target input impedance in ohms",  "N  Weighting SPL function in dB",
      "O  Experimental impedance"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.Row(12 + i), FramedRow({{32, system[i]}})) << i;
  EXPECT_EQ(s.Row(19), FramedRow({}));
  EXPECT_EQ(s.Row(22), FramedRow({{7, kPrompt}}));
}

TEST(SelectionScreenTest, FiveBranchesListSystemFunctionsInTwoColumns) {
  ScriptedApp s;
  // Five branches use 20 letters, A to T, and six system functions take U to Z. The alphabet is
  // then used up, so the two sets, numbers 27 and 28, are shown as 1 and 2.
  BuildBranches(DescriptionOf(s.app), 5, 1,
                {{3, ExperimentalType::Spl}, {4, ExperimentalType::Impedance}});
  s.backend.Key(key::kEsc);
  SelectFunctions(s.app.screen, DescriptionOf(s.app));

  EXPECT_EQ(
      s.Row(13),
      FramedRow(
          {{7, "SPK 5"}, {13, ": Woofer"}, {32, "Q"}, {45, "R"}, {58, "S"}, {72, "T"}}));
  EXPECT_EQ(s.Row(14), FramedRow({}));
  // The two columns are filled downwards, four lines each: U to X on the left, then Y, Z, 1 and 2
  // on the right.
  EXPECT_EQ(s.Row(15), FramedRow({{4, "U  Total system SPL response in dB"},
                                  {45, "Y  Target input impedance in ohms"}}));
  EXPECT_EQ(s.Row(16), FramedRow({{4, "V  Total system power response in dB"},
                                  {45, "Z  Weighting SPL function in dB"}}));
  EXPECT_EQ(s.Row(17),
            FramedRow({{4, "W  Input impedance in ohms"}, {45, "1  Experimental SPL"}}));
  EXPECT_EQ(s.Row(18), FramedRow({{4, "X  Target SPL function in dB"},
                                  {45, "2  Experimental impedance"}}));
  EXPECT_EQ(s.Row(19), FramedRow({}));
}

TEST(SelectionScreenTest, SecondColumnStartsAtFourBranches) {
  // firstRow is the first line of system functions and fifthRow the one four rows below. Three
  // branches still use a single column, so the fifth function stands there; with four branches it
  // has moved up beside the first and that row is empty.
  struct Case {
    int branches;
    std::vector<std::pair<int, std::string>> firstRow, fifthRow;
  } cases[] = {
      {3,
       {{32, "M  Total system SPL response in dB"}},
       {{32, "Q  Target input impedance in ohms"}}},
      {4,
       {{4, "Q  Total system SPL response in dB"},
        {45, "U  Target input impedance in ohms"}},
       {}},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    BuildBranches(DescriptionOf(s.app), c.branches, 1);
    s.backend.Key(key::kEsc);
    SelectFunctions(s.app.screen, DescriptionOf(s.app));
    // Branches fill rows 9 to branches + 8, so the blank line is at branches + 9: row 12 for three
    // branches.
    EXPECT_EQ(s.Row(c.branches + 9), FramedRow({})) << c.branches;
    EXPECT_EQ(s.Row(c.branches + 10), FramedRow(c.firstRow)) << c.branches;
    EXPECT_EQ(s.Row(c.branches + 14), FramedRow(c.fifthRow)) << c.branches;
  }
}

TEST(SelectionScreenTest, SecondSetIsListedOnlyWhenItHasPoints) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 1, 1,
                {{3, ExperimentalType::Spl}, {0, ExperimentalType::Spl}});
  // Four branch functions, six system functions and the first set make 11. The second set has no
  // points and is not counted.
  EXPECT_EQ(LastFunction(DescriptionOf(s.app)), 11);
  DescriptionOf(s.app).experimentalSets[0].count = 0;
  EXPECT_EQ(LastFunction(DescriptionOf(s.app)), 10);
  DescriptionOf(s.app).experimentalSets[0].count = 3;
  // With the flag off, the set is left out even though its count is 3 again.
  DescriptionOf(s.app).experimentalPresent = false;
  EXPECT_EQ(LastFunction(DescriptionOf(s.app)), 10);
}

TEST(SelectionKeysTest, LettersEchoAndOtherKeysStartAgain) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 2, 1);  // functions A..N
  // 'Z' lies beyond the last function and is ignored; '0' starts again.
  s.backend.Type("AZB0");
  s.backend.Key(key::kEnter);  // nothing chosen since the restart: ignored
  s.backend.Type("cc");        // lower case counts as upper case; repeats allowed
  s.backend.Key(key::kEnter);
  const FunctionSelection selection = SelectFunctions(s.app.screen, DescriptionOf(s.app));
  ASSERT_EQ(selection.count, 2);
  // Choices are stored from index 1, and C is function 3.
  EXPECT_EQ(selection.functions[1], 3);
  EXPECT_EQ(selection.functions[2], 3);
  // The restart also wipes the echo, so A and B are gone from the prompt line.
  EXPECT_EQ(s.Row(22), FramedRow({{7, std::string(kPrompt) + "C C "}}));
}

TEST(SelectionKeysTest, AnExtendedKeyClearsTheChoices) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 2, 1);
  s.backend.Type("AB");
  // An extended key restarts the choice as '0' does, so the A and B typed before it are dropped
  // and N, function 14, is the only one left.
  s.backend.ExtendedKey(key::kLeft);
  s.backend.Type("N");
  s.backend.Key(key::kEnter);
  const FunctionSelection selection = SelectFunctions(s.app.screen, DescriptionOf(s.app));
  ASSERT_EQ(selection.count, 1);
  EXPECT_EQ(selection.functions[1], 14);
}

TEST(SelectionKeysTest, AnEighthLetterIsIgnored) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 2, 1);
  // Seven choices are the limit. H is a valid letter here, since the list runs to N, but it is
  // neither stored nor echoed, and Enter still accepts the first seven.
  s.backend.Type("ABCDEFGH");
  s.backend.Key(key::kEnter);
  const FunctionSelection selection = SelectFunctions(s.app.screen, DescriptionOf(s.app));
  ASSERT_EQ(selection.count, 7);
  EXPECT_EQ(selection.functions[7], 7);
  EXPECT_EQ(s.Row(22), FramedRow({{7, std::string(kPrompt) + "A B C D E F G "}}));
}

TEST(SelectionKeysTest, SevenBranchesShowTheUnreachableSecondSetAsZero) {
  ScriptedApp s;
  BuildBranches(DescriptionOf(s.app), 7, 1,
                {{3, ExperimentalType::Spl}, {3, ExperimentalType::Impedance}});
  // 7 * 4 + 6 + 2 = 36. The letters cover 1 to 26 and the digits 1 to 9 cover 27 to 35, which
  // leaves '0' for 36.
  EXPECT_EQ(LastFunction(DescriptionOf(s.app)), 36);
  s.backend.Type("90");  // '9' (35) is the first set; '0' is no letter at all
  // The '0' before this has discarded the first '9', so the count below is 1 and not 2. This is
  // why the line labelled 0 cannot be chosen.
  s.backend.Type("9");
  s.backend.Key(key::kEnter);
  const FunctionSelection selection = SelectFunctions(s.app.screen, DescriptionOf(s.app));
  // Seven branches end on row 15 and the system lines take rows 17 to 20, so number 36 is the last
  // line of the right column.
  EXPECT_EQ(s.Row(20, 45, 70), "0  Experimental impedance ");
  ASSERT_EQ(selection.count, 1);
  EXPECT_EQ(selection.functions[1], 35);
}

TEST(DecodeFunctionTest, BranchAndSystemNumbers) {
  SystemDescription description;
  BuildBranches(description, 2, 1,
                {{3, ExperimentalType::Spl}, {3, ExperimentalType::Impedance}});
  // System functions and experimental sets all report one more than the last branch, here 3,
  // however high k is. For the two sets, isImpedance follows the type of the set, not its
  // position.
  struct Case {
    int k, branch, kind;
    bool impedance;
  } cases[] = {
      {1, 1, kDriverResponse, false},       {2, 1, kFilterResponse, false},
      {3, 1, kDriverFilterResponse, false}, {4, 1, kDriverImpedance, true},
      {8, 2, kDriverImpedance, true},       {9, 3, kTotalSpl, false},
      {10, 3, kTotalPower, false},          {11, 3, kInputImpedance, true},
      {12, 3, kTargetSpl, false},           {13, 3, kTargetImpedance, true},
      {14, 3, kWeighting, false},           {15, 3, kFirstExperimental, false},
      {16, 3, kSecondExperimental, true},
  };
  for (const Case& c : cases) {
    const DecodedFunction d = DecodeFunction(description, c.k);
    EXPECT_EQ(d.branch, c.branch) << c.k;
    EXPECT_EQ(d.kind, c.kind) << c.k;
    EXPECT_EQ(d.isImpedance, c.impedance) << c.k;
  }
}

TEST(WidenSelectionTest, OnlyALoneMultiPointChoiceWidens) {
  // Two branches: 1 driver, 2 filter, 3 driver*filter, 4 impedance of branch
  // 1; 5 driver of branch 2; 9 total SPL; 10 total power; 11 input impedance.
  struct Case {
    // A lone driver, driver*filter or total SPL choice becomes one entry per point, so 5 points
    // give 5. Power adds the average and gives 6. Filter and impedance choices stay single, as
    // does anything with one point. Two choices do not widen, even when they are the same function
    // twice.
    int points;
    std::vector<int16_t> chosen;
    int count;
    int flag;  // 0 none, 1 driver, 2 driver*filter, 3 total SPL, 4 power
  } cases[] = {
      {2, {1}, 2, 1},    {5, {5}, 5, 1},  {3, {3}, 3, 2},  {5, {9}, 5, 3},
      {2, {10}, 3, 4},   {5, {10}, 6, 4}, {3, {2}, 1, 0},  {3, {4}, 1, 0},
      {3, {11}, 1, 0},   {1, {1}, 1, 0},  {1, {10}, 1, 0}, {3, {10, 1}, 2, 0},
      {3, {1, 1}, 2, 0},
  };
  for (const Case& c : cases) {
    SystemDescription description;
    BuildBranches(description, 2, c.points);
    FunctionSelection selection;
    selection.perPointPower = true;  // cleared by every widening
    selection.count = static_cast<int16_t>(c.chosen.size());
    for (size_t j = 0; j < c.chosen.size(); ++j) selection.functions[j + 1] = c.chosen[j];
    WidenSelection(description, selection);
    const std::string label =
        "points " + std::to_string(c.points) + " first " + std::to_string(c.chosen[0]);
    EXPECT_EQ(selection.count, c.count) << label;
    EXPECT_EQ(selection.perPointDriver, c.flag == 1) << label;
    EXPECT_EQ(selection.perPointDriverFilter, c.flag == 2) << label;
    EXPECT_EQ(selection.perPointTotalSpl, c.flag == 3) << label;
    EXPECT_EQ(selection.perPointPower, c.flag == 4) << label;
    // The added entries repeat the chosen number; what tells them apart is their position in the
    // list.
    if (c.flag != 0) {
      for (int j = 2; j <= selection.count; ++j)
        EXPECT_EQ(selection.functions[j], c.chosen[0]);
    }
  }
}

}  // namespace
}  // namespace zephon
