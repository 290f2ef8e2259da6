#include "tui/reports/response_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/design_access.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/selection_fixture.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

// Two branches, one listening point, a grid of three points and two
// experimental sets: five points (longer than the grid) and two (shorter).
class ResponseTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemDescription& d = DescriptionOf(s.app);
    BuildBranches(d, 2, 1,
                  {{5, ExperimentalType::Spl}, {2, ExperimentalType::Impedance}});
    d.senEntries.push_front({2.0f, 0, 'L', ModuleKind::Target});
    s.app.state.currentDirectory = dir.Slash();
    s.app.settings.analysis.pointCount = 3;
    ResponseStore& st = StoreOf(s.app);
    GridOf(s.app).count = 3;
    GridOf(s.app).frequency[1] = 20.0f;
    GridOf(s.app).frequency[2] = 200.0f;
    GridOf(s.app).frequency[3] = 2000.5f;
    auto& driver = st.branchResponse[1].driverResponse;
    driver[1][1] = {3.0f, 4.0f};   // 13.98 dB at 53.13 degrees
    driver[2][1] = {0.0f, 0.0f};   // nothing: -999.0
    driver[3][1] = {-1.0f, 0.0f};  // 0 dB at 180 degrees
    for (int i = 1; i <= 3; ++i) {
      st.totalPower[i][1] = 70.26f;
      st.weighting[i] = 1.0f;  // times the target's factor 2: 6.02 dB
    }
    st.weighting[2] = 0.0f;
    for (int e = 1; e <= 5; ++e) {
      st.experimentalFrequency[e] = 9.5f + e;
      st.experimentalValue[e] = 85.25f + e;
      st.experimentalPhase[e] = -12.0f * e;
    }
    st.experimentalFrequency[6] = 1000.0f;
    st.experimentalValue[6] = 6.5f;
    st.experimentalPhase[6] = 45.4f;
    st.experimentalFrequency[7] = 2000.0f;
    st.experimentalValue[7] = 7.5f;
    st.experimentalPhase[7] = -45.4f;
  }
  void TearDown() override { unsetenv("ZEPHON_PRINTER"); }

  ScriptedApp s;
  ScratchDirectory dir;
};

TEST_F(ResponseTableTest, TableWrittenToAFile) {
  // Driver response of branch 1, total power, weighting, both sets.
  s.backend.Type("AJNOP\r");
  s.backend.Type("F");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("table.txt\r");
  s.backend.Type(" ");  // the closing key
  ListResponseTables(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);

  const std::string q11(11, '"');
  const std::string blank24(24, ' ');
  const std::string expected =
      "          Woofer      Total Power Weighting   Experimentl Experimentl"
      " Experimentl Experimentl\n"
      "FREQUENCY Driver dB   Response    Response dB Frequency   SPL in dB  "
      " Frequency   Impedance  \n" +
      std::string(9, '"') + " " + q11 + " " + q11 + " " + q11 + " " + q11 + " " + q11 +
      " " + q11 + " " + q11 + "\n" +
      "     20.0   14.0   53   70.3         6.0            10.50  86.25  -12"
      "     1000.00   6.50   45\n"
      "    200.0 -999.0    0   70.3      -999.0            11.50  87.25  -24"
      "     2000.00   7.50  -45\n"
      "   2000.5    0.0  180   70.3         6.0            12.50  88.25  -36" +
      blank24 + "\n" + std::string(9 + 36, ' ') + "       13.50  89.25  -48" + blank24 +
      "\n" + std::string(9 + 36, ' ') + "       14.50  90.25  -60" + blank24 + "\n";
  EXPECT_EQ(FileContents(dir.File("table.txt")), expected);
}

TEST_F(ResponseTableTest, TableSentToThePrinter) {
  const std::string printer = dir.File("printer");
  setenv("ZEPHON_PRINTER", printer.c_str(), 1);
  s.backend.Type("A\rP\r ");
  ListResponseTables(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  const std::string expected =
      "\x1b<          Woofer     \r\n"
      "FREQUENCY Driver dB  \r\n" +
      std::string(9, '"') + " " + std::string(11, '"') + "\r\n" +
      "     20.0   14.0   53\r\n"
      "    200.0 -999.0    0\r\n"
      "   2000.5    0.0  180\r\n"
      "\x1b<";
  EXPECT_EQ(FileContents(printer), expected);
}

TEST_F(ResponseTableTest, HeadingsArePaddedByCharactersNotBytes) {
  DescriptionOf(s.app).driverDescriptions[1] = "Hochtöner";  // ö takes two bytes
  s.backend.Type("AJ\rF");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("utf.txt\r ");
  ListResponseTables(s.app);
  const std::string text = FileContents(dir.File("utf.txt"));
  EXPECT_EQ(text.substr(0, text.find('\n')), "          Hochtöner   Total Power");
}

TEST_F(ResponseTableTest, EscapeLeavesWithoutOutput) {
  s.backend.Key(key::kEsc);  // on the selection screen
  ListResponseTables(s.app);
  s.backend.Type("A\r");
  s.backend.Key(key::kEsc);  // on the destination menu
  ListResponseTables(s.app);
  s.backend.Type("A\rF");
  s.backend.Key(key::kEsc);  // in the file-name field
  ListResponseTables(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(dir.EntryCount(), 0);
}

TEST_F(ResponseTableTest, ScreenTableShowsTheRowsAndTheClosingLine) {
  s.backend.Type("A\rS");
  ASSERT_TRUE(RunsOutOfKeys([&] { ListResponseTables(s.app); }));
  EXPECT_EQ(s.Row(6), FramedRow({{2, "          Woofer"}}));
  EXPECT_EQ(s.Row(9), FramedRow({{2, "     20.0   14.0   53"}}));
  EXPECT_EQ(s.Row(11), FramedRow({{2, "   2000.5    0.0  180"}}));
  EXPECT_EQ(s.Row(23), FramedRow({{2, "►►► Press any key to exit ◄◄◄ "}}));
}

}  // namespace
}  // namespace zephon

namespace zephon {
namespace {

// The sample on its optimisation grid (1 kHz to 20 kHz, 20 log steps) has no
// target response, impedance or weighting submodules: its target SPL is flat
// at the target SEN of 92 dB with zero phase, its target impedance 1 ohm and
// its weighting 1, shown times the target factor as 92 dB.
TEST(SampleResponseTableTest, FlatTargetsOfTheSample) {
  ScriptedApp s;
  ScratchDirectory dir;
  ASSERT_TRUE(LoadSample(s.app));
  s.app.state.currentDirectory = dir.Slash();
  s.backend.Type("LMN\rF");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("sample.txt\r ");
  ListResponseTables(s.app);

  std::vector<std::string> lines;
  std::stringstream text(FileContents(dir.File("sample.txt")));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u + 21u);
  EXPECT_EQ(lines[0], "          Target SPL  Target      Weighting  ");
  EXPECT_EQ(lines[1], "FREQUENCY Response dB Impedance   Response dB");
  const std::string cells = "   92.0    0    1.0    0   92.0     ";
  EXPECT_EQ(lines[3], "   1000.0" + cells);
  EXPECT_EQ(lines[13], "   4472.1" + cells);  // 1000 x 20^(1/2)
  EXPECT_EQ(lines[23], "  20000.0" + cells);
}

}  // namespace
}  // namespace zephon
