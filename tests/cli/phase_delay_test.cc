// The phases as designers read them: a delay taken out of the responses
// that carry the flight time, and the group delays in ms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kMeasured = std::string(ZEPHON_SOURCE_DIR) + "/examples/measured/";

Json Analysed(const std::vector<std::string>& args) {
  ProcessResult r = RunZephon(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? Json::parse(r.out) : Json();
}

// The measured example in dir with its drivers measured extraMs later (each
// FRD phase turned by 360 f extraMs / 1000).
void DelayedExample(const ScratchDirectory& dir, double extraMs) {
  for (const auto& entry : fs::directory_iterator(kMeasured))
    fs::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  for (const char* name : {"woofer.frd", "tweeter.frd"}) {
    std::istringstream in(FileContents(dir.File(name)));
    std::string text;
    for (std::string line; std::getline(in, line);) {
      double f = 0, level = 0, phase = 0;
      if (std::istringstream(line) >> f >> level >> phase) {
        char numbers[80];
        std::snprintf(numbers, sizeof numbers, "%g\t%.4f\t%.4f", f, level,
                      std::remainder(phase - 0.36 * f * extraMs, 360.0));
        line = numbers;
      }
      text += line + "\n";
    }
    WriteFile(dir.File(name), text);
  }
}

// A flight time added to the measurements is what auto finds more, and
// what every group delay grows by; the phases it leaves are the same.
TEST(PhaseDelayCommandTest, AutoFindsTheFlightTimeAndGroupDelaysGrowByIt) {
  ScratchDirectory dir;
  DelayedExample(dir, 0.1);
  const std::vector<std::string> options = {
      "--functions", "total-spl,driver-filter-2,group-delay-total,group-delay-1",
      "--remove-delay", "auto", "--format", "json"};
  std::vector<std::string> original = {"analyse", kMeasured + "two-way.dat"};
  std::vector<std::string> delayed = {"analyse", dir.File("two-way.dat")};
  original.insert(original.end(), options.begin(), options.end());
  delayed.insert(delayed.end(), options.begin(), options.end());
  const Json a = Analysed(original), b = Analysed(delayed);
  ASSERT_FALSE(a.is_null() || b.is_null());
  EXPECT_NEAR(b["removed_delay_ms"].get<double>() - a["removed_delay_ms"].get<double>(),
              0.1, 1e-4);
  for (int j : {0, 1}) {
    for (size_t i = 0; i < a["frequencies"].size(); ++i) {
      EXPECT_NEAR(std::remainder(b["functions"][j]["phases"][i].get<double>() -
                                     a["functions"][j]["phases"][i].get<double>(),
                                 360.0),
                  0.0, 0.05)
          << j << " at " << a["frequencies"][i];
    }
  }
  for (int j : {2, 3}) {
    const Json& f = a["functions"][j];
    EXPECT_EQ(f["unit"], "ms");
    EXPECT_TRUE(f["phases"].is_null());
    for (size_t i = 0; i < f["values"].size(); ++i) {
      EXPECT_NEAR(b["functions"][j]["values"][i].get<double>() - f["values"][i].get<double>(),
                  0.1, 1e-3)
          << f["name"] << " at " << a["frequencies"][i];
    }
  }
  EXPECT_EQ(a["functions"][3]["heading"], Json::array({"Woofer", "Grp Dly ms"}));
}

// A delay given in ms turns the phases of the responses that carry the
// flight time by 360 f delay, and leaves the filter's, the target's and the
// impedance's as they are.
TEST(PhaseDelayCommandTest, AGivenDelayTurnsOnlyTheAcousticPhases) {
  const std::vector<std::string> call = {
      "analyse",   "DEMO.DAT",
      "--functions", "driver-1,driver-filter-2,total-spl,filter-1,target-spl,input-impedance",
      "--format",  "json"};
  std::vector<std::string> removed = call;
  removed.insert(removed.end(), {"--remove-delay", "0.25"});
  const Json plain = Analysed(call), turned = Analysed(removed);
  ASSERT_FALSE(plain.is_null() || turned.is_null());
  EXPECT_EQ(turned["removed_delay_ms"], 0.25);
  for (size_t j = 0; j < 6; ++j) {
    const Json& p = plain["functions"][j];
    const Json& t = turned["functions"][j];
    EXPECT_EQ(t["values"], p["values"]) << p["name"];
    if (j >= 3) {
      EXPECT_EQ(t["phases"], p["phases"]) << p["name"];
      continue;
    }
    for (size_t i = 0; i < p["phases"].size(); ++i) {
      const double f = plain["frequencies"][i];
      const double expected = std::remainder(p["phases"][i].get<double>() + 0.09 * f, 360.0);
      EXPECT_NEAR(std::remainder(t["phases"][i].get<double>() - expected, 360.0), 0.0,
                  1e-3)
          << p["name"] << " at " << f;
    }
  }
  const ProcessResult csv =
      RunZephon({"analyse", "DEMO.DAT", "--functions", "group-delay-2", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "frequency_hz,group_delay_2_ms,group_delay_2_phase_deg");
}

// plot draws the phases analyse writes: with no delay the picture is as
// without the option, with one it changes.
TEST(PhaseDelayCommandTest, PlotDrawsThePhasesWithoutTheDelay) {
  ScratchDirectory dir;
  const auto picture = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"plot", "DEMO.DAT", "-o", dir.File("p.svg")};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult r = RunZephon(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return FileContents(dir.File("p.svg"));
  };
  const std::string plain = picture({});
  EXPECT_EQ(picture({"--remove-delay", "0"}), plain);
  EXPECT_NE(picture({"--remove-delay", "0.25"}), plain);
}

}  // namespace
}  // namespace zephon
