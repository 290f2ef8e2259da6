/*
 * Runs whole data files, given as text or through a LineSource, through the reader and compares
 * the resulting SystemDescription and report with what the lines should give. A heading line
 * selects a module and sometimes a driver, and the lines after it are stored under that context,
 * so the order of lines in each sample is part of the test. Error texts carry the number of the
 * line they belong to. Several lists, such as SEN, filter and box model entries, hold the newest
 * entry first, while components keep the reading order.
 */
#include "core/description/data_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "read_helpers.h"

namespace zephon {
namespace {

// Each case is a small file; the first line puts the reader in a module.
struct MessageCase {
  const char* text;
  std::vector<std::string> errors;
};

TEST(DataReader, LinesAndTheirMessages) {
  const std::vector<MessageCase> cases = {
      {"CIRCUIT\nIND 1E-3 1 2 VARIABLE", {"Too few tokens of data in line 2"}},
      {"CIRCUIT\nRES 8 1 2 FIXED EXTRA", {"Too many tokens of data in line 2"}},
      {"CIRCUIT\nRES 8 1.2.3 2 FIXED", {"Error while trying to convert data in line 2"}},
      {"CIRCUIT\nRES 8 1 40000 FIXED", {"Error while trying to convert data in line 2"}},
      {"CIRCUIT\nSPK 1 0 2 0 0 POSITIVE", {"Too few tokens of data in line 2"}},
      {"CIRCUIT\nFOO 1 2", {"Unrecognised data encountered in line 2"}},
      {"CIRCUIT\nRES", {"Unrecognised data encountered in line 2"}},
      {"CIRCUIT\nVIN 6.0 DB X", {"Too many tokens of data in line 2"}},
      {"DRIVER 5\nsome description\nRES 8 1 2 FIXED",
       {"Number in DRIVER module heading is not valid in line 1"}},
      {"DRIVER\nWoofer",
       {"Too few tokens of data in line 1",
        "No modules defined but submodule data encountered in line 2"}},
      {"TITLE 5 T\nRES 8 1 2 F",
       {"Number of lines in TITLE module must be in range 0 < n < 4 in line 1"}},
      {"TITLE 2 X\nFIRST\nSECOND",
       {"Unrecognized or missing TITLE position descriptor in line 1",
        "Unrecognised data encountered in line 2",
        "Unrecognised data encountered in line 3"}},
      {"RES 8 1 2 FIXED\nCIRCUIT\nRES 8 1 2 FIXED",
       {"No modules defined but submodule data encountered in line 1"}},
      {"SOUND PRESSURE\nMPE 1000 2 -3 LIN",
       {"Deq in MPE data must be > 0 when LINEAR option is used in line 2"}},
      {"SOUND PRESSURE\nMPE 1000 0 3 DB", {"Qeq in MPE data must be > 0 in line 2"}},
      {"SOUND PRESSURE\nMPE 1000 2 3 X",
       {"Can only select DB or LIN for peak in MPE data in line 2"}},
      {"SOUND PRESSURE\nMPE 1000 0 -3 X",
       {"Can only select DB or LIN for peak in MPE data in line 2"}},
      {"SOUND PRESSURE\nFIL 2000 14 LOWPASS",
       {"FIL number must be between 1 and 13 in line 2"}},
      {"SOUND PRESSURE\nFIL 2000 3 ALLPASS",
       {"Invalid passband option in FIL submodule in line 2"}},
      {"SOUND PRESSURE\nFIL 2000 0 X",
       {"FIL number must be between 1 and 13 in line 2",
        "Invalid passband option in FIL submodule in line 2"}},
      {"SOUND PRESSURE\nBUT 100 4 ALLPASS",
       {"ALLPASS type not valid for this order BUT filter in line 2"}},
      {"SOUND PRESSURE\nBUT 100 7 Q",
       {"BUT filter order must be between 1 and 6 in line 2",
        "Invalid passband option in BUT submodule in line 2"}},
      {"SOUND PRESSURE\nLKR 100 3 LOWPASS",
       {"LKR filter order must be 2, 4, 6, or 8 in line 2"}},
      {"SOUND PRESSURE\nLKR 100 4 X",
       {"Invalid passband option in LKR submodule in line 2"}},
      {"SOUND PRESSURE\nBES 100 7 ALLPASS",
       {"BES filter order must be between 1 and 6 in line 2",
        "Invalid passband option in BES submodule in line 2"}},
      {"SOUND PRESSURE\nTFN 1000 0 2",
       {"TFN needs at least one numerator and one denominator coefficient in line 2"}},
      {"SOUND PRESSURE\nTFN 1000 2 1\n1 X 3\n5",
       {"Error converting data in TFN module in line 3",
        "Unrecognised data encountered in line 4"}},
      {"SOUND PRESSURE\nSPR 30 0.3 4 1.5 7 2 0",
       {"Last value of SPR data must not be 0 in line 2"}},
      {"SOUND PRESSURE\nHLR 500 0 3 0.4 -2",
       {"alpha in HLR data must not be below -1 in line 2"}},
      {"SOUND PRESSURE\nSVB 30 0.3 4 1.5", {"Too few tokens of data in line 2"}},
      {"CIRCUIT\nSPK 1 0 2 0 0 0 POSITIVE\nSPK 1 0 2 0 0 0 POSITIVE\nSPK 1 0 2 0 0 0 "
       "POSITIVE\n"
       "SPK 1 0 2 0 0 0 POSITIVE\nSPK 1 0 2 0 0 0 POSITIVE\nSPK 1 0 2 0 0 0 POSITIVE\n"
       "SPK 1 0 2 0 0 0 POSITIVE\nSPK 1 0 2 0 0 0 POSITIVE\nRES 8 1 2 F",
       {"Number SPK submodules exceeds 7 in line 9"}},
      {"TARGET\nRAB 1 0 0 1 A\nRAB 1 0 0 1 A\nRAB 1 0 0 1 A\nRAB 1 0 0 1 A\nRAB 1 0 0 1 "
       "A\n"
       "RAB 1 0 0 1 A",
       {"Number of RAB submodules exceeds 5 in line 7"}},
      {"SOUND PRESSURE\nTFN 1 60 41",
       {"Total number of TFN coefficients exceeds 100 in line 2"}},
  };
  // An error does not stop the file from counting as read: dataRead and fileErrors are both set.
  // The outcome stays unchecked, and its error count must match the number of messages, so one
  // line with two faults, such as FIL 2000 0 X, counts twice.
  for (const MessageCase& c : cases) {
    auto r = ReadText(c.text);
    EXPECT_EQ(r->report.errors, c.errors) << c.text;
    EXPECT_TRUE(r->description.fileErrors()) << c.text;
    EXPECT_TRUE(r->description.dataRead()) << c.text;
    EXPECT_FALSE(r->outcome.checked) << c.text;
    EXPECT_EQ(r->outcome.errorCount, static_cast<int>(c.errors.size())) << c.text;
  }
}

TEST(DataReader, ASubmoduleBeforeAnyModuleStopsWithTheHelpText) {
  auto r = ReadText("! comment\nRES 8 1 2 FIXED\nCIRCUIT\nRES 8 1 2 FIXED");
  EXPECT_TRUE(r->report.help);
  EXPECT_EQ(r->report.errors.size(), 1u);
  EXPECT_TRUE(r->description.components.empty());
  EXPECT_FALSE(r->description.circuitPresent);
}

TEST(DataReader, AFullTableStopsTheReadingAndKeepsWhatWasRead) {
  std::string text = "CIRCUIT\n";
  for (int i = 0; i < 61; ++i) text += "RES 8 1 2 FIXED\n";
  text += "VIN 10\n";
  auto r = ReadText(text);
  EXPECT_EQ(r->report.errors, std::vector<std::string>{
                                  "Number RES+CAP+IND submodules exceeds 60 in line 62"});
  EXPECT_EQ(r->description.counts.components, 60);
  EXPECT_EQ(r->description.inputVoltage, 2.83f);  // the line after the stop is not read
  EXPECT_TRUE(r->description.dataRead());
  EXPECT_TRUE(r->description.fileErrors());
  // Having been read and being valid are separate states: the 60 stored components remain
  // available, but the description must not be used as valid data.
  EXPECT_FALSE(r->description.dataValid());
}

TEST(DataReader, CircuitLines) {
  // The option words are shortened on purpose: VAR and V both mean variable. The SPK lines cover
  // the form with six numbers and the form with eight, which adds two angles in degrees.
  auto r = ReadText(
      "CIRCUIT\n"
      "RES 8.2 1 2 FIXED\n"
      "CAP 1E-6 0 3 VAR\n"
      "IND 1E-3 1 2 0.5 V\n"
      "SPK 1 0 2 0.0 -0.100 -0.025 POSITIVE\n"
      "SPK 1 0 2 0 0 0 10 20 NEGATIVE\n"
      "SPK 2 0 3 0 0 0 0 0\n"
      "VIN 6.0 DB\n");
  const SystemDescription& d = r->description;
  // The SPK lines go to a list of their own, so just RES, CAP and IND count here. Their order is
  // that of the file.
  ASSERT_EQ(d.components.size(), 3u);
  EXPECT_FALSE(d.components[0].variable);
  EXPECT_EQ(d.components[0].kind, ComponentKind::Res);
  EXPECT_TRUE(d.components[1].variable);
  EXPECT_EQ(d.components[2].kind, ComponentKind::Ind);
  EXPECT_FLOAT_EQ(d.components[2].resistance, 0.5f);
  // CAP with VAR and IND with V are the two variable parts; the FIXED resistor is not counted.
  EXPECT_EQ(d.variableCount, 2);
  // Branches are numbered from 1 in reading order, independent of the driver number: branches 1
  // and 2 both belong to driver 1. The lookup gives pointers, so the assertion must come before
  // they are used.
  const SpkBranch* first = d.BranchByNumber(1);
  const SpkBranch* second = d.BranchByNumber(2);
  const SpkBranch* third = d.BranchByNumber(3);
  ASSERT_TRUE(first && second && third);
  // The six-number form has no angles, so alpha stays 0.
  EXPECT_EQ(first->alpha, 0.0f);
  EXPECT_EQ(first->polarity, 1.0f);
  // The angles are stored in radians: 10 degrees becomes about 0.1745.
  EXPECT_FLOAT_EQ(second->alpha, 10 * 0.01745329252f);
  EXPECT_FLOAT_EQ(second->beta, 20 * 0.01745329252f);
  EXPECT_EQ(second->polarity, -1.0f);
  // The axis's polar angle: cos(theta) = cos(alpha) cos(beta).
  EXPECT_NEAR(second->axisTheta,
              std::acos(std::cos(10 * 0.01745329252) * std::cos(20 * 0.01745329252)),
              1e-6);
  EXPECT_EQ(third->polarity, -1.0f);  // a missing word after 8 numbers is not POSITIVE
  EXPECT_EQ(third->driver, 2);
  // With DB the number is a level relative to the default of 2.83 volts: 6 dB gives 2.83 *
  // 10^(6/20), about 5.65 volts.
  EXPECT_NEAR(d.inputVoltage, 2.83 * std::pow(10.0, 0.3), 1e-5);
}

TEST(DataReader, TargetPositions) {
  // XYZ under CIRCUIT is ignored; after RAB it replaces point 1 as the only point.
  auto r = ReadText(
      "CIRCUIT\nXYZ 1 2 3\nTARGET\nRAB 2 0 90 4 ACTIVE\nRAB 3 0 0 9 INACTIVE\nXYZ 0 0 "
      "2\n");
  const SystemDescription& d = r->description;
  // Both flags stay set even though the XYZ line has discarded the two RAB points. They record
  // which kinds of line were seen, not which points survive.
  EXPECT_TRUE(d.xyzGiven);
  EXPECT_TRUE(d.rabGiven);
  ASSERT_EQ(d.counts.observationPoints, 1);
  EXPECT_EQ(d.observationPoints.size(), 1u);
  // Points are addressed from 1. The z value of 2 tells the TARGET line apart from the ignored one
  // under CIRCUIT, which would have given 3.
  EXPECT_FLOAT_EQ(d.Point(1).z, 2.0f);
  EXPECT_EQ(d.Point(1).weight, 1.0f);
  EXPECT_TRUE(d.Point(1).active);

  // RAB after XYZ is ignored but noted; a RAB point's position from its angles.
  auto ignored = ReadText("TARGET\nXYZ 0 0 2\nRAB 2 0 0 1 A\n");
  EXPECT_TRUE(ignored->description.rabGiven);
  EXPECT_EQ(ignored->description.counts.observationPoints, 1);
  // The distance follows from the coordinates: the square root of 0 + 0 + 4 is 2. The RAB line
  // also has radius 2, so it is the count above that shows no second point was added.
  EXPECT_FLOAT_EQ(ignored->description.Point(1).distance, 2.0f);

  auto rab = ReadText("TARGET\nRAB 2 30 90 4 A\n");
  const ObservationPoint& p = rab->description.Point(1);
  // With radius 2 and angles 30 and 90 degrees, x is 2 * 0.866 = 1.732 and y is 2 * 0.5 = 1, while
  // the 90 degree angle brings z to 0.
  EXPECT_NEAR(p.x, 2 * std::cos(M_PI / 6), 1e-5);
  EXPECT_NEAR(p.y, 1.0, 1e-5);
  EXPECT_NEAR(p.z, 0.0, 1e-5);
  EXPECT_EQ(p.weight, 4.0f);  // as read
}

TEST(DataReader, HeadingsSetModuleAndDriver) {
  // Each SEN line carries its own number so that the entries can be traced back to their headings.
  // AMPLITUDE and SOUND PRESSURE lead to the same module, and the double space in one heading must
  // not matter.
  auto r = ReadText(
      "DRIVER 3\n"
      "A long driver description\n"
      "SEN 1 DB\n"
      "AMPLITUDE\nSEN 2 DB\n"
      "IMPEDANCE\nSEN 3 DB\n"
      "SOUND  PRESSURE\nSEN 4 DB\nEPD 0.2\n"
      "IMPEDANCE\nEPD 0.3\n"
      "CIRCUIT\nSEN 5 DB\n"
      "TARGET IMPEDANCE\nSEN 6 DB\n"
      "WEIGHTING\nSEN 7 DB\n"
      "TARGET\nSEN 8 LIN\n");
  const SystemDescription& d = r->description;
  // A driver description is cut to 11 bytes.
  EXPECT_EQ(d.driverDescriptions[3], "A long driv");
  // The first driver met in the file is number 3, so position 1 of the order holds 3.
  EXPECT_EQ(d.driverOrder[1], 3);
  // The newest entry comes first, so this list runs from the last SEN of the file back to the
  // first. Driver 3 stays current through the AMPLITUDE, IMPEDANCE, SOUND PRESSURE and CIRCUIT
  // headings, but entries of the target and weighting modules get driver 0.
  const std::vector<std::pair<ModuleKind, int>> expected = {
      {ModuleKind::Target, 0},          {ModuleKind::Weighting, 0},
      {ModuleKind::TargetImpedance, 0}, {ModuleKind::Circuit, 3},
      {ModuleKind::SoundPressure, 3},   {ModuleKind::Impedance, 3},
      {ModuleKind::SoundPressure, 3},   {ModuleKind::DriverHeading, 3}};
  // The sizes must agree before the loop, which indexes both lists with the same counter.
  ASSERT_EQ(d.senEntries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.senEntries[i].module, expected[i].first) << i;
    EXPECT_EQ(d.senEntries[i].driver, expected[i].second) << i;
  }
  EXPECT_EQ(d.senEntries[0].unit, 'L');
  ASSERT_EQ(d.epdEntries.size(), 1u);  // EPD under IMPEDANCE is ignored
  EXPECT_FLOAT_EQ(d.epdEntries[0].diameter, 0.2f);
  EXPECT_TRUE(d.targetPresent);
  EXPECT_TRUE(d.targetImpedancePresent);
  // The heading was read, but the check clears the flag: no circuit was defined.
  EXPECT_FALSE(d.circuitPresent);
}

TEST(DataReader, TitleLinesAreTakenAsTyped) {
  // Title lines bypass the usual cleaning: leading blanks, lower case and text after an
  // exclamation mark all survive. Only the length is limited, so 70 characters become 60.
  auto r =
      ReadText("TITLE 2 T\n  my Speaker ! not a comment\n" + std::string(70, 'x') + "\n");
  const SystemDescription& d = r->description;
  EXPECT_EQ(d.title.lineCount, 2);
  EXPECT_EQ(d.title.position, 1);
  EXPECT_EQ(d.title.lines[1], "  my Speaker ! not a comment");
  EXPECT_EQ(d.title.lines[2], std::string(60, 'x'));
  auto shortFile = ReadText("TITLE 3 B\nonly one");
  // The heading announces three lines but the file ends after one, so the count is corrected to
  // the lines really found, without relying on the announced number.
  EXPECT_EQ(shortFile->description.title.lineCount, 1);
  auto bottom = ReadText("TITLE 0 BOTTOM\n");
  EXPECT_EQ(bottom->description.title.position, 0);
  EXPECT_EQ(bottom->description.title.lineCount, 0);
  EXPECT_TRUE(bottom->report.errors.empty());
}

TEST(DataReader, TypedTextKeepsWholeCharactersAndNoControlCharacters) {
  // The limits count bytes, and each ö takes two in UTF-8. The other samples hold escape, carriage
  // return, backspace and bell characters, which would disturb a terminal if they were printed as
  // they are.
  auto r = ReadText(
      "DRIVER 1\nTweeter-\xC3\xB6\xC3\xB6\xC3\xB6\n"
      "DRIVER 2\nTief\xC3\xB6ner 12\n"
      "DRIVER 3\n\x1B[31mred\rx\n"
      "TITLE 1 T\nTitle\x08\x08XX\x07\n");
  const SystemDescription& d = r->description;
  // Eight plain bytes and one ö make 10 bytes. The second ö would need bytes 11 and 12, so it goes
  // as a whole instead of leaving half a character at byte 11.
  EXPECT_EQ(d.driverDescriptions[1], "Tweeter-\xC3\xB6");  // the cut ö is dropped
  // Here the ö lies inside the limit: its two bytes and nine plain ones fill the 11 exactly, and
  // only the final 2 is cut.
  EXPECT_EQ(d.driverDescriptions[2], "Tief\xC3\xB6ner 1");
  // Each control character is replaced by one question mark, so the printable rest of the escape
  // sequence stays visible.
  EXPECT_EQ(d.driverDescriptions[3], "?[31mred?x");
  EXPECT_EQ(d.title.lines[1], "Title??XX?");
}

TEST(DataReader, DriverSubmoduleEntries) {
  // The TFN line announces 3 + 2 coefficients, which follow on later lines. They may be spread
  // over several lines with a comment in between.
  auto r = ReadText(
      "SOUND PRESSURE\n"
      "MPE 1000 2 -3 DB\n"
      "FIL 2000 9 HIGHPASS\n"
      "FIL 3000 7 LOWPASS\n"
      "LKR 3000 4 LOWPASS\n"
      "BUT 100 3 ALLPASS\n"
      "BES 100 6 H\n"
      "TFN 1000 3 2\n"
      "1 0.5\n"
      "! a comment between\n"
      "0.2 1 1.2 99\n"
      "HLR 100 1 2 3 3\n"
      "SOF 100 1 2 3 0\n"
      "SPR 30 0.3 4 1.5 7 2 8\n"
      "IPR 30 6 1E-3 5 0.4 4 1.5 7 2 8\n"
      "ICB 40 6 1E-3 5 0.4 2\n"
      "ACB 50 0.7 3\n"
      "IMP 1 2 3 4 5\n"
      "ICR 4.5\n");
  const SystemDescription& d = r->description;
  EXPECT_TRUE(r->report.errors.empty()) << r->report.errors[0];
  ASSERT_EQ(d.mpeEntries.size(), 1u);
  // A peak in dB is stored as a factor: -3 dB gives 10^(-3/20), about 0.708.
  EXPECT_NEAR(d.mpeEntries[0].gain, 0.708, 0.001);

  ASSERT_EQ(d.filterEntries.size(), 5u);
  // Newest first again, so BES leads and the FIL with number 9 comes last. The stored type is a
  // common code, not the number or order typed: FIL 7 and LKR of order 4 both become type 8, and
  // FIL 9 becomes type 2.
  const std::vector<std::pair<int, char>> filters = {
      {22, 'H'}, {13, 'A'}, {8, 'L'}, {8, 'L'}, {2, 'H'}};
  for (size_t i = 0; i < filters.size(); ++i) {
    EXPECT_EQ(d.filterEntries[i].type, filters[i].first) << i;
    EXPECT_EQ(d.filterEntries[i].passband, filters[i].second) << i;
  }

  ASSERT_EQ(d.tfnEntries.size(), 1u);
  const TfnEntry& tfn = d.tfnEntries[0];
  EXPECT_EQ(tfn.numeratorCount, 3);
  EXPECT_EQ(tfn.denominatorCount, 2);
  const std::vector<float> coefficients = {1, 0.5f, 0.2f, 1, 1.2f};
  for (size_t i = 0; i < coefficients.size(); ++i) {
    // The coefficients are stored from index 1, numerator first and denominator directly behind
    // it, so the expected value i sits at i + 1.
    EXPECT_FLOAT_EQ(tfn.coefficients[i + 1], coefficients[i]) << i;
  }
  // Five coefficients were announced, so the 99 at the end of the line is surplus and must not
  // land in the next slot.
  EXPECT_EQ(tfn.coefficients[6], 0.0f);

  ASSERT_EQ(d.hlrEntries.size(), 2u);
  // SOF was read after HLR and therefore comes first. Both kinds of line share this list.
  EXPECT_EQ(d.hlrEntries[0].response, 'L');
  EXPECT_FLOAT_EQ(d.hlrEntries[0].f0, 100.0f);
  // The last HLR value, alpha, is 3, which gives a factor of 2. It raises f0 from 100 to 200 and
  // qes from 3 to 6. An alpha below -1 would make the root's argument negative, hence the error
  // for it.
  EXPECT_FLOAT_EQ(d.hlrEntries[1].f0, 200.0f);  // times sqrt(1 + 3)
  EXPECT_FLOAT_EQ(d.hlrEntries[1].qes, 6.0f);
  EXPECT_EQ(d.counts.hlrEntries, 2);

  // The four box lines share one list, again newest first: ACB, ICB, IPR, SPR. The entry's kind
  // separates closed boxes from passive radiators.
  ASSERT_EQ(d.boxModelEntries.size(), 4u);
  const BoxModelEntry& acb = d.boxModelEntries[0];
  EXPECT_EQ(acb.kind, BoxKind::Closed);
  EXPECT_FLOAT_EQ(acb.qts, 0.7f);
  EXPECT_FLOAT_EQ(acb.alpha, 3.0f);
  const BoxModelEntry& icb = d.boxModelEntries[1];
  EXPECT_EQ(icb.kind, BoxKind::Closed);
  EXPECT_FLOAT_EQ(icb.re, 6.0f);
  EXPECT_FLOAT_EQ(icb.qms, 5.0f);
  EXPECT_FLOAT_EQ(icb.qes, 0.4f);
  EXPECT_FLOAT_EQ(icb.alpha, 2.0f);
  const BoxModelEntry& ipr = d.boxModelEntries[2];
  EXPECT_EQ(ipr.kind, BoxKind::PassiveRadiator);
  EXPECT_FLOAT_EQ(ipr.le, 1e-3f);
  EXPECT_FLOAT_EQ(ipr.h, 1.5f);
  EXPECT_FLOAT_EQ(ipr.ql, 7.0f);
  EXPECT_FLOAT_EQ(ipr.spare3, 2.0f);
  // The values 0.5 and 10000 do not appear in the IPR line; the reader fills these fields itself.
  EXPECT_FLOAT_EQ(ipr.spare1, 0.5f);
  EXPECT_FLOAT_EQ(ipr.spare2, 10000.0f);
  const BoxModelEntry& spr = d.boxModelEntries[3];
  EXPECT_FLOAT_EQ(spr.qts, 0.3f);
  EXPECT_FLOAT_EQ(spr.spare1, 0.5f);
  EXPECT_FLOAT_EQ(spr.spare3, 2.0f);
  // SPR gives the short form without electrical values, so re keeps its zero.
  EXPECT_EQ(spr.re, 0.0f);

  ASSERT_EQ(d.impEntries.size(), 1u);
  // The five IMP values are stored from index 0, unlike the TFN coefficients.
  EXPECT_EQ(d.impEntries[0].p[4], 5.0f);
  ASSERT_EQ(d.icrEntries.size(), 1u);
  EXPECT_FLOAT_EQ(d.icrEntries[0].value, 4.5f);
}

TEST(DataReader, AnEntryWithAnInvalidFilterRuleStaysInItsList) {
  // Order 4 with ALLPASS and FIL number 14 are both reported as errors, yet each entry is added
  // and counted, so code that walks this list can meet entries that broke a rule.
  auto r = ReadText("SOUND PRESSURE\nBUT 100 4 ALLPASS\nFIL 100 14 L\n");
  ASSERT_EQ(r->description.filterEntries.size(), 2u);
  EXPECT_EQ(r->description.counts.filterEntries, 2);
}

// Lines up to 255 characters are read whole (a long path, a long comment);
// a longer one, a title line too, is an error of its own line and is not read.
TEST(DataReader, LinesOfUpTo255CharactersAndNoLonger) {
  // The text before the dashes is 13 characters long, so 242 dashes give exactly 255 and 243 give
  // one too many. The newline does not count towards the limit.
  const std::string fits = "RES 8 1 2 F !" + std::string(242, '-') + "\n";
  const std::string cut = "RES 4 1 2 F !" + std::string(243, '-') + "\n";
  ASSERT_EQ(fits.size(), 256u);
  auto r = ReadText("TITLE 1 T\n" + std::string(256, 't') + "\nCIRCUIT\n" + fits + cut +
                    "RES 2 2 0 F\n");
  EXPECT_EQ(r->report.errors,
            (std::vector<std::string>{"Line longer than 255 characters in line 2",
                                      "Line longer than 255 characters in line 5"}));
  // The 8 and the 2 are kept and the 4 is missing, so an overlong line is dropped whole rather
  // than cut, and reading goes on after it.
  ASSERT_EQ(r->description.components.size(), 2u);
  EXPECT_EQ(r->description.components[0].value, 8.0f);
  EXPECT_EQ(r->description.components[1].value, 2.0f);
}

TEST(DataReader, ReadingClearsTheEarlierDescription) {
  // The sample fills the description first. The second read uses the same description and store,
  // so anything left over from the sample would show in the checks below.
  auto r = ReadSample();
  TextLineSource source("CIRCUIT\nRES 8 1 2 F\n");
  ReadRequest request{"X", "", kTestPointCount};
  ReadDataFile(r->description, r->store, source, request, r->report);
  EXPECT_EQ(r->description.components.size(), 1u);
  EXPECT_TRUE(r->description.mpeEntries.empty());
  EXPECT_EQ(r->description.inputVoltage, 2.83f);
  EXPECT_EQ(r->description.driverDescriptions[1], "");
}

}  // namespace
}  // namespace zephon

namespace zephon {
namespace {

// Hands out a few lines, then fails as a broken disk would.
class FailingSource : public LineSource {
 public:
  explicit FailingSource(std::string reason = "Input/output error")
      : reason_(std::move(reason)) {}
  FetchStatus Next(std::string& text) override {
    static const char* const kLines[] = {"CIRCUIT", "RES 8 0 1 F"};
    if (next_ < 2) {
      // Two calls succeed; from the third on, each call reports the failure.
      text = kLines[next_++];
      return FetchStatus::Line;
    }
    // The text is overwritten on failure as well, so only the returned status tells whether a line
    // arrived.
    text = "!";
    return FetchStatus::IoError;
  }
  std::string ErrorText() const override { return reason_; }

 private:
  std::string reason_;
  int next_ = 0;
};

TEST(DataReader, AReadFailureIsAnErrorOfTheFileAndEndsTheReading) {
  FailingSource source;
  auto r = ReadSource(source);
  EXPECT_EQ(r->report.errors, std::vector<std::string>{
                                  "Cannot read the file: Input/output error in line 3"});
  EXPECT_EQ(r->description.components.size(), 1u);
  EXPECT_TRUE(r->description.dataRead());
  EXPECT_TRUE(r->description.fileErrors());
}

TEST(DataReader, ErrorMessagesAreCutTo80Characters) {
  FailingSource source(std::string(100, 'x'));
  auto r = ReadSource(source);
  ASSERT_EQ(r->report.errors.size(), 1u);
  const std::string& error = r->report.errors[0];
  // The fixed beginning has 22 characters, so 58 of the 100 in the reason fit within 80. The line
  // number is added after the cut and is not part of the 80.
  EXPECT_EQ(error, ("Cannot read the file: " + std::string(58, 'x')) + " in line 3");
}

}  // namespace
}  // namespace zephon
