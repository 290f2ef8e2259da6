// The CTA-2034-A set on the command line: its curves by name in analyse,
// the distance option over the data file's CTA line, score in its three
// forms, and optimise fitting the listening window.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tui/reports/report_test_support.h"
#include "support/zephon_process.h"

namespace zephon {
namespace {

using Json = nlohmann::json;

const std::string kThreeWay = std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat";
const std::vector<std::string> kGrid = {"--fmin", "100", "--fmax", "16000",
                                        "--subintervals", "24"};

std::vector<std::string> Args(std::vector<std::string> args) {
  args.insert(args.end(), kGrid.begin(), kGrid.end());
  return args;
}

Json AnalyseJson(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"analyse", kThreeWay, "--format", "json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProcessResult r = RunZephon(Args(args));
  EXPECT_EQ(r.status, 0) << r.err;
  return Json::parse(r.out);
}

// The curves come by name, without phase; a DI is the difference of its
// curves; --distance moves the set as the CTA line does.
TEST(SpinCommandsTest, AnalyseGivesTheCurvesAtTheDistanceAsked) {
  const std::string names =
      "listening-window,early-reflections,sound-power,early-reflections-di,"
      "sound-power-di";
  const Json at2 = AnalyseJson({"--functions", names});
  ASSERT_EQ(at2["functions"].size(), 5u);
  for (const Json& f : at2["functions"]) {
    EXPECT_EQ(f["number"], 0);
    EXPECT_TRUE(f["phases"].is_null()) << f["name"];
  }
  const Json& lw = at2["functions"][0]["values"];
  const Json& er = at2["functions"][1]["values"];
  const Json& sp = at2["functions"][2]["values"];
  for (size_t p = 0; p < lw.size(); ++p) {
    EXPECT_NEAR(at2["functions"][3]["values"][p].get<double>(),
                lw[p].get<double>() - er[p].get<double>(), 1e-4);
    EXPECT_NEAR(at2["functions"][4]["values"][p].get<double>(),
                lw[p].get<double>() - sp[p].get<double>(), 1e-4);
  }

  // At 0.5 m the drivers lie at other angles from the directions and the
  // window changes; the option and the line give the same set, and the
  // option wins over the line.
  ScratchDirectory dir;
  std::string text = FileContents(kThreeWay);
  text.insert(text.find("TARGET\n") + 7, "CTA 0.5\n");
  const std::string near = dir.File("near.dat");
  std::ofstream(near) << text;
  const auto windowAt = [&](const std::string& file, std::vector<std::string> extra) {
    std::vector<std::string> args = {"analyse", file, "--format", "json", "--functions",
                                     "listening-window"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult r = RunZephon(Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    return Json::parse(r.out)["functions"][0]["values"];
  };
  EXPECT_EQ(windowAt(near, {"--distance", "2"}), lw);
  const Json fromLine = windowAt(near, {});
  EXPECT_EQ(windowAt(kThreeWay, {"--distance", "0.5"}), fromLine);
  EXPECT_NE(fromLine, lw);

  const ProcessResult bad =
      RunZephon(Args({"analyse", kThreeWay, "--functions", "on-axis", "--distance", "0"}));
  EXPECT_EQ(bad.status, 2);
}

// score: the same numbers in text, csv and json; the rating is the
// regression of its terms.
TEST(SpinCommandsTest, ScoreWritesTheRatingAndItsTermsInEachForm) {
  const ProcessResult json = RunZephon(Args({"score", kThreeWay, "--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json s = Json::parse(json.out);
  EXPECT_EQ(s["distance_m"], 2.0);
  const double rating = 12.69 - 2.49 * s["nbd_on_db"].get<double>() -
                        2.99 * s["nbd_pir_db"].get<double>() -
                        4.31 * s["lfx"].get<double>() +
                        2.32 * s["sm_pir"].get<double>();
  EXPECT_NEAR(s["rating"].get<double>(), rating, 1e-9);
  EXPECT_NEAR(s["lfx"].get<double>(), std::log10(s["lfx_hz"].get<double>()), 1e-9);
  EXPECT_GT(s["rating_with_subwoofer"].get<double>(), s["rating"].get<double>());

  const ProcessResult text = RunZephon(Args({"score", kThreeWay}));
  ASSERT_EQ(text.status, 0) << text.err;
  char expected[200];
  std::snprintf(expected, sizeof expected, "Rating   %.2f\n", s["rating"].get<double>());
  EXPECT_NE(text.out.find(expected), std::string::npos) << text.out;
  EXPECT_EQ(text.out.rfind("Preference rating (Olive 2004) of ", 0), 0u);

  const ProcessResult csv = RunZephon(Args({"score", kThreeWay, "--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "nbd_on_db,nbd_pir_db,lfx,lfx_hz,sm_pir,rating,rating_with_subwoofer");
  char row[40];
  std::snprintf(row, sizeof row, ",%.3f,", s["rating"].get<double>());
  EXPECT_NE(csv.out.find(row), std::string::npos) << csv.out;

  // Another analysis grid does not move it.
  const ProcessResult other = RunZephon(
      {"score", kThreeWay, "--format", "json", "--fmin", "2000", "--fmax", "3000"});
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NEAR(Json::parse(other.out)["rating"].get<double>(), s["rating"].get<double>(),
              1e-12);

  EXPECT_EQ(RunZephon({"score", kThreeWay, "--format", "xml"}).status, 2);
}

// optimise --objective listening-window lowers the window's distance from
// the target, and the CTA line's word asks for the same run.
TEST(SpinCommandsTest, OptimiseFitsTheListeningWindow) {
  ScratchDirectory dir;
  const auto run = [&](const std::string& file, std::vector<std::string> extra) {
    std::vector<std::string> args = {"optimise", file, "-o", dir.File("tuned.dat"),
                                     "--max-iterations", "15"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult r = RunZephon(Args(args));
    EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err;
    return r.ErrLines().empty() ? std::string() : r.ErrLines().back();
  };
  const std::string asked = run(kThreeWay, {"--objective", "listening-window"});
  float start = 0.0f, end = 0.0f;
  ASSERT_EQ(std::sscanf(asked.c_str(), "start error %f dB, final error %f dB", &start,
                        &end),
            2)
      << asked;
  EXPECT_LT(end, 0.8f * start);
  EXPECT_NE(run(kThreeWay, {}), asked) << "the observation points by default";

  std::string text = FileContents(kThreeWay);
  text.insert(text.find("TARGET\n") + 7, "CTA 2 LISTENING\n");
  const std::string named = dir.File("named.dat");
  std::ofstream(named) << text;
  EXPECT_EQ(run(named, {}), asked);
  EXPECT_NE(run(named, {"--objective", "spl"}), asked);
}

}  // namespace
}  // namespace zephon
