// analyse writes what command C of the full-screen program tabulates: its
// text is that table, and its json and csv carry the same numbers in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/number_format.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/reports/report_test_support.h"
#include "tui/reports/response_tables.h"
#include "support/scripted_app.h"
#include "support/zephon_process.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

using Json = nlohmann::json;

const std::string kMeasured = std::string(ZEPHON_SOURCE_DIR) + "/examples/experimental-curves.dat";

// Command C of the full-screen program on the data file (the built-in sample
// for ""), with the default settings: the functions chosen by their letters
// and the table written to a file.
std::string CommandCTable(const std::string& dataFile, const std::string& letters) {
  ScriptedApp s;
  ScratchDirectory dir;
  ReadStartupData(s.app, dataFile);
  ComputeTransferFunctions(s.app);
  s.app.state.currentDirectory = dir.Slash();
  s.backend.Type(letters + "\rF");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("table.txt\r ");
  ListResponseTables(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  return FileContents(dir.File("table.txt"));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.push_back("");
  return fields;
}

// "total-spl" as the csv names its columns: total_spl_db, ...
std::string ColumnStem(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// The table rows rebuilt from the json in the formats of the table.
std::vector<std::string> RowsFromJson(const Json& json) {
  const auto& frequencies = json["frequencies"];
  size_t rows = frequencies.size();
  for (const Json& f : json["functions"]) rows = std::max(rows, f["values"].size());
  std::vector<std::string> lines;
  for (size_t r = 0; r < rows; ++r) {
    std::string line = r < frequencies.size()
                           ? FormatFixed(frequencies[r].get<float>(), 9, 1)
                           : std::string(9, ' ');
    for (const Json& f : json["functions"]) {
      const bool experimental = f.contains("frequencies");
      if (r >= f["values"].size()) {
        line += std::string(experimental ? 24 : 12, ' ');
      } else if (experimental) {
        line += " " + FormatFixed(f["frequencies"][r].get<float>(), 11, 2) +
                FormatFixed(f["values"][r].get<float>(), 7, 2) +
                FormatFixed(f["phases"][r].get<float>(), 5, 0);
      } else {
        line += FormatFixed(f["values"][r].get<float>(), 7, 1) +
                (f["phases"].is_null() ? std::string(5, ' ')
                                       : FormatFixed(f["phases"][r].get<float>(), 5, 0));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

struct TableCase {
  std::string file;       // "" for the built-in sample
  std::string letters;    // command C's choice
  std::string functions;  // the same choice for analyse
  std::vector<std::string> names;
};

class AnalyseTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(AnalyseTest, TextJsonAndCsvAgreeWithCommandC) {
  const TableCase& c = GetParam();
  const std::string file = c.file.empty() ? "DEMO.DAT" : c.file;
  const std::string table = CommandCTable(c.file, c.letters);

  const ProcessResult text = RunZephon({"analyse", file, "--functions", c.functions});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out, table);

  const ProcessResult json =
      RunZephon({"analyze", file, "--functions", c.functions, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json parsed = Json::parse(json.out);
  EXPECT_EQ(parsed["file"], file);
  EXPECT_EQ(parsed["scale"], "LOG");
  ASSERT_EQ(parsed["functions"].size(), c.names.size());
  for (size_t j = 0; j < c.names.size(); ++j) {
    EXPECT_EQ(parsed["functions"][j]["name"], c.names[j]);
    const std::string unit = parsed["functions"][j]["unit"];
    EXPECT_TRUE(unit == "dB" || unit == "ohm") << unit;
  }
  // The rows of command C's table, digit for digit.
  const std::vector<std::string> tableLines = Lines(table);
  const std::vector<std::string> rows(tableLines.begin() + 3, tableLines.end());
  EXPECT_EQ(RowsFromJson(parsed), rows);

  // csv: the same numbers as the json, exactly.
  const ProcessResult csv =
      RunZephon({"analyse", file, "--functions", c.functions, "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> csvLines = Lines(csv.out);
  const std::vector<std::string> header = Split(csvLines[0], ',');
  EXPECT_EQ(header[0], "frequency_hz");
  ASSERT_EQ(csvLines.size(), rows.size() + 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> fields = Split(csvLines[r + 1], ',');
    ASSERT_EQ(fields.size(), header.size()) << csvLines[r + 1];
    auto number = [&](size_t field, const Json& expected, const std::string& what) {
      if (r >= expected.size()) {
        EXPECT_EQ(fields[field], "") << what << " row " << r;
      } else {
        EXPECT_EQ(std::strtof(fields[field].c_str(), nullptr), expected[r].get<float>())
            << what << " row " << r;
      }
    };
    number(0, parsed["frequencies"], "frequency");
    size_t field = 1;
    for (const Json& f : parsed["functions"]) {
      const std::string name = f["name"];
      if (f.contains("frequencies")) {
        EXPECT_EQ(header[field], ColumnStem(name) + "_frequency_hz");
        number(field++, f["frequencies"], name);
      }
      EXPECT_EQ(header[field], ColumnStem(name) + (f["unit"] == "dB" ? "_db" : "_ohm"));
      number(field++, f["values"], name);
      EXPECT_EQ(header[field], ColumnStem(name) + "_phase_deg");
      if (f["phases"].is_null()) {
        EXPECT_EQ(fields[field++], "") << name;
      } else {
        number(field++, f["phases"], name + " phase");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AnalyseTest,
    ::testing::Values(
        // Driver response, input impedance, power (no phase), weighting,
        // total SPL, driver times filter, target SPL, by numbers and names.
        TableCase{"",
                  "AKJNICL",
                  "1,input-impedance,10,weighting,total-spl,3,12",
                  {"driver-1", "input-impedance", "total-power", "weighting", "total-spl",
                   "driver-filter-1", "target-spl"}},
        // The measured set, longer and shorter than the grid in turn.
        TableCase{
            kMeasured,
            "OIDM",
            "experimental-1,total-spl,4,target-impedance",
            {"experimental-1", "total-spl", "driver-impedance-1", "target-impedance"}}));

// Every function by default, numbered as the selection screen numbers them.
TEST(AnalyseDefaultsTest, AllFunctionsInTheirOrder) {
  const ProcessResult r = RunZephon({"analyse", "DEMO.DAT", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json parsed = Json::parse(r.out);
  const std::vector<std::string> names = {
      "driver-1",         "filter-1",    "driver-filter-1", "driver-impedance-1",
      "driver-2",         "filter-2",    "driver-filter-2", "driver-impedance-2",
      "total-spl",        "total-power", "input-impedance", "target-spl",
      "target-impedance", "weighting"};
  ASSERT_EQ(parsed["functions"].size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(parsed["functions"][k]["number"], k + 1);
    EXPECT_EQ(parsed["functions"][k]["name"], names[k]);
    EXPECT_EQ(parsed["functions"][k]["values"].size(), 50u);
  }
  EXPECT_EQ(parsed["frequencies"][1].get<float>(), 23.027908f);
  EXPECT_EQ(parsed["functions"][11]["values"][0].get<float>(), 92.0f);  // target SPL
}

// A lone choice over several listening points is widened as on the screen.
TEST(AnalyseDefaultsTest, LoneChoiceWidenedOverListeningPoints) {
  const std::string threeWay = std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat";
  const ProcessResult r =
      RunZephon({"analyse", threeWay, "--functions", "total-power", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json parsed = Json::parse(r.out);
  ASSERT_EQ(parsed["functions"].size(), 3u);
  EXPECT_EQ(parsed["functions"][0]["name"], "total-power-average");
  EXPECT_EQ(parsed["functions"][1]["name"], "total-power-point-1");
  EXPECT_EQ(parsed["functions"][2]["name"], "total-power-point-2");
  EXPECT_EQ(parsed["functions"][2]["heading"][1], "Obsvn Pt #2");
}

// The command line's grids go past the full-screen program's 101 points:
// 96 points an octave is the log grid of that many subintervals, computed
// the same way, and 2000 subintervals give 2001 points.
TEST(AnalyseDefaultsTest, FineGridsGoPastTheSettingsLimit) {
  const ProcessResult octave = RunZephon({"analyse", "DEMO.DAT", "--format", "json",
                                          "--functions", "total-spl",
                                          "--points-per-octave", "96"});
  ASSERT_EQ(octave.status, 0) << octave.err;
  const Json parsed = Json::parse(octave.out);
  ASSERT_EQ(parsed["frequencies"].size(), 958u);  // 96.0 an octave over 20 Hz to 20 kHz
  EXPECT_EQ(parsed["frequencies"][0].get<float>(), 20.0f);
  EXPECT_EQ(parsed["frequencies"][957].get<float>(), 20000.0f);
  const ProcessResult steps = RunZephon({"analyse", "DEMO.DAT", "--format", "json",
                                         "--functions", "total-spl", "--subintervals",
                                         "957", "--scale", "log"});
  EXPECT_EQ(steps.out, octave.out);

  const ProcessResult most = RunZephon({"analyse", "DEMO.DAT", "--format", "csv",
                                        "--functions", "input-impedance",
                                        "--subintervals", "2000"});
  ASSERT_EQ(most.status, 0) << most.err;
  EXPECT_EQ(Lines(most.out).size(), 2002u);
}

// The names numpy's and pandas' readers keep (lower case, underscores),
// and headings without the blanks that pad them on the screens.
TEST(AnalyseDefaultsTest, ExportNamesAreThoseOfDataTools) {
  const ProcessResult csv = RunZephon({"analyse", kMeasured, "--format", "csv",
                                       "--functions",
                                       "total-spl,input-impedance,experimental-1"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(Lines(csv.out)[0],
            "frequency_hz,total_spl_db,total_spl_phase_deg,input_impedance_ohm,"
            "input_impedance_phase_deg,experimental_1_frequency_hz,experimental_1_db,"
            "experimental_1_phase_deg");

  const ProcessResult json = RunZephon(
      {"analyse", "DEMO.DAT", "--format", "json", "--functions", "total-spl,4"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json parsed = Json::parse(json.out);
  EXPECT_EQ(parsed["functions"][0]["heading"], Json::array({"Total", "SPL in dB"}));
  EXPECT_EQ(parsed["functions"][1]["heading"][1], "Impedance");
}

}  // namespace
}  // namespace zephon
