// analyse and check on several data files in one run: each file's output is
// what a run on it alone gives, a file that fails leaves the others to go
// on, and several outputs go to json lines or into a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(ZEPHON_SOURCE_DIR) + "/examples/";
const std::string kThreeWay = kExamples + "three-way.dat";

std::string Alone(const std::string& file, const std::string& format) {
  const ProcessResult r = RunZephon({"analyse", file, "--format", format});
  EXPECT_EQ(r.status, 0) << file << "\n" << r.err;
  return r.out;
}

TEST(BatchTest, JsonLinesOnePerFileEachAsAlone) {
  const ProcessResult r =
      RunZephon({"analyse", "DEMO.DAT", kThreeWay, "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string first = Alone("DEMO.DAT", "json");
  EXPECT_EQ(r.out, first + Alone(kThreeWay, "json"));
  const size_t end = first.size();
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, end))["file"], "DEMO.DAT");
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(end))["file"], kThreeWay);
}

// -o names a folder (made when missing) that receives one file each, named
// after the data file with the format's ending.
TEST(BatchTest, AFolderReceivesOneFileEach) {
  ScratchDirectory dir;
  const std::string folder = dir.File("tables");
  for (const char* format : {"csv", "text"}) {
    const ProcessResult r = RunZephon(
        {"analyse", "DEMO.DAT", kThreeWay, "--format", format, "-o", folder});
    ASSERT_EQ(r.status, 0) << format << "\n" << r.err;
    EXPECT_EQ(r.out, "");
    const std::string ending = std::string(format) == "text" ? ".txt" : ".csv";
    EXPECT_EQ(FileContents(folder + "/DEMO" + ending), Alone("DEMO.DAT", format));
    EXPECT_EQ(FileContents(folder + "/three-way" + ending), Alone(kThreeWay, format));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

// What cannot be written as asked is refused before any file is read.
TEST(BatchTest, OutputsThatCannotBeMadeAreRefused) {
  ScratchDirectory dir;
  fs::create_directory(dir.File("other"));
  fs::copy_file(kThreeWay, dir.File("other/three-way.dat"));
  WriteFile(dir.File("plain"), "");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"analyse", "DEMO.DAT", kThreeWay, "--format", "csv"},
       "zephon analyse: several files write json lines to standard output, or their csv "
       "into the folder -o names"},
      {{"analyse", kThreeWay, dir.File("other/three-way.dat"), "-o", dir.File("out")},
       "zephon analyse: " + kThreeWay + " and " + dir.File("other/three-way.dat") +
           " would both write " + dir.File("out") + "/three-way.txt; nothing written"},
      {{"analyse", "DEMO.DAT", kThreeWay, "-o", dir.File("plain")},
       "zephon analyse: -o " + dir.File("plain") +
           " is no folder; with several files -o names a folder"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunZephon(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir.File("out")));
}

// A file that fails is named; the others are still written, and the status
// says that one failed.
TEST(BatchTest, AFailingFileLeavesTheOthersWritten) {
  ScratchDirectory dir;
  const std::string broken = dir.File("broken.dat");
  WriteFile(broken, "CIRCUIT\nRES eight 1 2 FIXED\n");
  const ProcessResult r = RunZephon({"analyse", "DEMO.DAT", "/no/such.dat", broken,
                                     kThreeWay, "--format", "json", "--functions", "1"});
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> expected = {
      "zephon analyse: cannot open /no/such.dat: No such file or directory",
      broken + ":2: Error while trying to convert data",
      "zephon analyse: " + broken + " cannot be used; `zephon check` lists why",
  };
  EXPECT_EQ(r.ErrLines(), expected);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;

  const ProcessResult wrongFunction =
      RunZephon({"analyse", "DEMO.DAT", kThreeWay, "--format", "json", "--functions",
                 "driver-3"});
  EXPECT_EQ(wrongFunction.status, 2);
  ASSERT_EQ(wrongFunction.ErrLines().size(), 1u) << wrongFunction.err;
  EXPECT_EQ(wrongFunction.err.rfind("zephon analyse: DEMO.DAT: 'driver-3' is not a "
                                    "function of these data",
                                    0),
            0u);
  EXPECT_EQ(wrongFunction.out.rfind("{\"file\":\"" + kThreeWay + "\"", 0), 0u);

  const ProcessResult check = RunZephon({"check", "DEMO.DAT", broken, kThreeWay});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err, broken + ":2: Error while trying to convert data\n");
  EXPECT_EQ(RunZephon({"check", "DEMO.DAT", kThreeWay}).status, 0);
}

}  // namespace
}  // namespace zephon
