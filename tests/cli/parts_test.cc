// zephon parts and zephon tolerance through the program: the loads of
// networks worked out by hand, the units a shop sells in, the three forms,
// the percentiles' agreement between runs of different sizes, and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/engineering_units.h"
#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

using Json = nlohmann::json;

const std::string kExamples = std::string(ZEPHON_SOURCE_DIR) + "/examples/";

// One driver that is an 8 ohm resistor, flat at 90 dB, behind the network
// given; VIN 2.83 V. The grid of the tests: 100 and 1000 Hz, where nothing
// in these networks is reactive.
std::string LoadedNetwork(const std::string& network) {
  return "CIRCUIT\nVIN 2.83 VOLTS\n" + network +
         "SPK 1 0 2 0 0 0 POSITIVE\n"
         "TARGET\nXYZ 0 0 1\nSEN 90 DB\n"
         "DRIVER 1\nLoad\nSOUND PRESSURE\nSEN 90 DB\nIMPEDANCE\nICR 8\n";
}
const std::vector<std::string> kGrid = {"--fmin",         "100", "--fmax", "1000",
                                        "--subintervals", "1"};

ProcessResult RunOnGrid(std::vector<std::string> args, bool grid = true) {
  if (grid) args.insert(args.end(), kGrid.begin(), kGrid.end());
  return RunZephon(args);
}

Json PartsJson(const std::string& file, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"parts", file, "--format", "json"};
  args.insert(args.end(), more.begin(), more.end());
  const ProcessResult r = RunOnGrid(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return Json::parse(r.out);
}

// A series resistor into the load dissipates V^2 R / (R + Rl)^2; the
// amplifier sees R + Rl and gives V^2 / (R + Rl). At the file's VIN and at
// --drive.
TEST(PartsCommand, SeriesResistorIntoALoad) {
  ScratchDirectory dir;
  const std::string file = dir.File("series.dat");
  WriteFile(file, LoadedNetwork("RES 2 1 2 FIXED\n"));
  struct Case {
    std::vector<std::string> options;
    double volts;
  };
  for (const Case& c : {Case{{}, 2.83}, Case{{"--drive", "10"}, 10.0}}) {
    const Json j = PartsJson(file, c.options);
    EXPECT_NEAR(j["drive_volts"].get<double>(), c.volts, 1e-6);
    const Json& part = j["parts"][0];
    EXPECT_EQ(part["kind"], "RES");
    EXPECT_EQ(part["value"], "2 ohm");
    EXPECT_EQ(part["load_unit"], "W");
    EXPECT_NEAR(part["load"].get<double>(), c.volts * c.volts * 2.0 / 100.0, 1e-5);
    EXPECT_NEAR(j["lowest_impedance_ohm"].get<double>(), 10.0, 1e-5);
    EXPECT_NEAR(j["input_power_w"].get<double>(), c.volts * c.volts / 10.0, 1e-5);
  }
}

// An L-pad shares the power between its series and its shunt resistor; the
// text and csv rows carry the same loads as the json, and the coil and the
// capacitor beside them (in a loop of their own that carries nothing) their
// units and series.
TEST(PartsCommand, LPadInEveryForm) {
  ScratchDirectory dir;
  const std::string file = dir.File("lpad.dat");
  WriteFile(file, LoadedNetwork("RES 3.3 1 2 FIXED\nRES 5.6 0 2 VARIABLE\n"
                                "IND 0.56E-3 0 3 0.4 FIXED\nCAP 6.8E-6 0 3 FIXED\n"));
  const double rs = 3.3, rp = 5.6, load = 8.0, v = 2.83;
  const double parallel = rp * load / (rp + load);
  const double v2 = v * parallel / (rs + parallel);
  const Json j = PartsJson(file);
  EXPECT_NEAR(j["parts"][0]["load"].get<double>(), (v - v2) * (v - v2) / rs, 1e-5);
  EXPECT_NEAR(j["parts"][1]["load"].get<double>(), v2 * v2 / rp, 1e-5);
  EXPECT_NEAR(j["lowest_impedance_ohm"].get<double>(), rs + parallel, 1e-5);

  const ProcessResult text = RunOnGrid({"parts", file});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "Parts list of " + file +
                " at 2.83 V rms\n"
                " No  Kind  Nodes  Value       Series  Coil R      Largest load  at Hz\n"
                "  1  RES   1-2    3.3 ohm     E6                  0.608 W       100\n"
                "  2  RES   0-2    5.6 ohm     E12                 0.357 W       100\n"
                "  3  IND   0-3    0.56 mH     E12     0.4 ohm     0 A rms       \n"
                "  4  CAP   0-3    6.8 uF      E6                  0 V rms       \n"
                "Lowest input impedance 6.59 ohm at 100 Hz, where the amplifier delivers "
                "1.21 W\n");
  const ProcessResult csv = RunOnGrid({"parts", file, "--format", "csv"});
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "number,kind,node1,node2,value,value_si,series,resistance_ohm,load,load_unit,"
            "load_frequency_hz");
  EXPECT_NE(csv.out.find("\n3,IND,0,3,0.56 mH,0.00056,E12,0.4,0,A rms,0\n"),
            std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find("\ninput,,,,,,,"), std::string::npos) << csv.out;
}

TEST(PartsCommand, ValuesInTheUnitsTheyAreBoughtIn) {
  struct Case {
    ComponentKind kind;
    double value;
    const char* text;
  };
  for (const Case& c : {Case{ComponentKind::Cap, 6.8E-6, "6.8 uF"},
                        {ComponentKind::Cap, 6.0456546E-06, "6.05 uF"},
                        {ComponentKind::Cap, 1000E-6, "1000 uF"},
                        {ComponentKind::Ind, 0.56E-3, "0.56 mH"},
                        {ComponentKind::Ind, 12.34E-6, "0.0123 mH"},
                        {ComponentKind::Res, 3.9, "3.9 ohm"},
                        {ComponentKind::Res, 9.996, "10 ohm"},
                        {ComponentKind::Res, 0.0, "0 ohm"}}) {
    EXPECT_EQ(PartValueText(c.kind, c.value), c.text) << c.value;
  }
}

// The percentiles of 1000 and 4000 draws agree within 0.05 dB; with every
// tolerance 0 they are the nominal level; a part's largest sensitivity is
// the largest of its own column inside BAND.
TEST(ToleranceCommand, PercentilesAgreeAndSensitivitiesPeakInsideTheBand) {
  const std::string file = kExamples + "three-way-constrained.dat";
  const auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"tolerance",      file, "--format", "json",
                                     "--fmin",         "20", "--fmax",   "20000",
                                     "--subintervals", "30"};
    args.insert(args.end(), more.begin(), more.end());
    const ProcessResult r = RunZephon(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return Json::parse(r.out);
  };
  const Json small = run({});
  const Json large = run({"--draws", "4000", "--seed", "7"});
  EXPECT_EQ(small["draws"], 1000);
  for (const char* band : {"p5_db", "p50_db", "p95_db"}) {
    for (size_t k = 0; k < small[band].size(); ++k) {
      EXPECT_NEAR(small[band][k].get<double>(), large[band][k].get<double>(), 0.05)
          << band << " at " << small["frequencies"][k];
    }
  }
  const Json exact = run({"--tolerance", "res=0,CAP=0,IND=0", "--draws", "3"});
  for (const char* band : {"p5_db", "p50_db", "p95_db"})
    EXPECT_EQ(exact[band], exact["nominal_db"]);

  ASSERT_EQ(small["band_hz"], Json({100.0, 20000.0}));
  for (const Json& part : small["sensitivities"]) {
    double largest = 0.0;
    for (size_t k = 0; k < part["db_per_percent"].size(); ++k) {
      if (small["frequencies"][k].get<double>() < 100.0) continue;
      largest = std::max(largest, std::fabs(part["db_per_percent"][k].get<double>()));
    }
    EXPECT_EQ(std::fabs(part["largest_db_per_percent"].get<double>()), largest);
    EXPECT_GE(part["largest_frequency_hz"].get<double>(), 100.0);
  }
}

// The text and the csv carry the run's numbers: one row per frequency, a
// sensitivity column per part.
TEST(ToleranceCommand, TextAndCsvRows) {
  ScratchDirectory dir;
  const std::string file = dir.File("lpad.dat");
  WriteFile(file, LoadedNetwork("RES 3.3 1 2 FIXED\nRES 5.6 0 2 VARIABLE\n"));
  const ProcessResult text = RunOnGrid({"tolerance", file, "--tolerance", "RES=0"});
  EXPECT_EQ(text.status, 0) << text.err;
  // 90 dB at 1 m for 2.83 V, at the listener's 1 m, less the L-pad's loss.
  const double level =
      90.0 + 20.0 * std::log10(8.0 * 5.6 / 13.6 / (3.3 + 8.0 * 5.6 / 13.6));
  char row[64];
  std::snprintf(row, sizeof row, "%11.1f%9.2f%9.2f%9.2f%9.2f\n", 100.0, level, level,
                level, level);
  EXPECT_NE(text.out.find(row), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Largest sensitivity over the grid, dB per 1 % of the value\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("  1  RES   3.3 ohm"), std::string::npos) << text.out;

  const std::string out = dir.File("bands.csv");
  ASSERT_EQ(RunOnGrid({"tolerance", file, "--format", "csv", "-o", out}).status, 0);
  const std::string csv = FileContents(out);
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "frequency_hz,nominal_db,p5_db,p50_db,p95_db,"
            "sensitivity_1_RES_db_per_percent,sensitivity_2_RES_db_per_percent");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
}

// Every refusal is one line on standard error, status 2, nothing written.
TEST(PartsCommand, RefusalsAreOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"parts", "DEMO.DAT", "--format", "xml"},
       "zephon parts: --format must be text, csv or json"},
      {{"parts", "DEMO.DAT", "--drive", "0"},
       "zephon parts: --drive must be above 0 and at most 10000 volts"},
      {{"parts", "DEMO.DAT", "--drive", ""}, "zephon parts: --drive: a value is needed"},
      {{"parts", "DEMO.DAT", "--drive", "1", "--drive", "2"}, "given more than once"},
      {{"tolerance", "DEMO.DAT", "--draws", "0"},
       "zephon tolerance: --draws must be from 1 to 100000"},
      {{"tolerance", "DEMO.DAT", "--draws", "0x10"},
       "must be a decimal integer, not 0x10"},
      {{"tolerance", "DEMO.DAT", "--seed", "-1"},
       "zephon tolerance: --seed: must be 0 or above, not -1"},
      {{"tolerance", "DEMO.DAT", "--tolerance", "CAP=x"},
       "zephon tolerance: --tolerance CAP must be a per cent from 0 to below 100, not "
       "'x'"},
      {{"tolerance", "DEMO.DAT", "--tolerance", "CAP=5,FOO=1"},
       "zephon tolerance: --tolerance takes KIND=PERCENT items, KIND one of CAP, IND, "
       "RES, "
       "not 'FOO=1'"},
      {{"tolerance", "DEMO.DAT", "--tolerance", "cap=5,CAP=2"},
       "zephon tolerance: --tolerance names CAP twice"},
      {{"tolerance", "DEMO.DAT", "--tolerance", "IND=100"},
       "zephon tolerance: --tolerance IND must be a per cent from 0 to below 100, not "
       "'100'"},
      {{"tolerance", "/no/such.dat"}, "zephon tolerance: cannot open /no/such.dat"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunOnGrid(c.args, false);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace zephon
