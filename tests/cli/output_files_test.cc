// What the commands write, and what they never write over: the data file
// itself, a file that changed while it was optimised, a backup more open
// than its file, a value that is not a number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tui/reports/report_test_support.h"
#include "support/zephon_process.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(ZEPHON_SOURCE_DIR) + "/examples/";
const std::vector<std::string> kSampleGrid = {"--fmin", "1000",           "--fmax",
                                              "20000",  "--subintervals", "20"};

std::vector<std::string> WithGrid(std::vector<std::string> args) {
  args.insert(args.end(), kSampleGrid.begin(), kSampleGrid.end());
  return args;
}

struct stat Status(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// -o naming the data file, by its name or through a link, would replace the
// design with a table, a picture or a copy without its backup.
TEST(OutputFilesTest, TheDataFileIsNeverAnOutput) {
  ScratchDirectory dir;
  const std::string file = dir.File("d.dat");
  const std::string sample = FileContents(kExamples + "demo.dat");
  WriteFile(file, sample);
  fs::create_symlink(file, dir.File("link.dat"));
  fs::create_symlink(file, dir.File("link.svg"));
  const std::vector<std::vector<std::string>> calls = {
      {"analyse", file, "-o", file},
      {"analyse", file, "-o", dir.File("link.dat")},
      {"plot", file, "-o", dir.File("link.svg")},
      WithGrid({"optimise", file, "-o", file}),
      WithGrid({"optimise", dir.File("link.dat"), "-o", file}),
  };
  for (const std::vector<std::string>& args : calls) {
    const ProcessResult r = RunZephon(args);
    EXPECT_EQ(r.status, 2) << args[0] << " -o " << args[3];
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_NE(r.err.find(" is the data file itself; nothing written"), std::string::npos)
        << r.err;
    EXPECT_EQ(FileContents(file), sample);
  }
  EXPECT_TRUE(fs::is_symlink(dir.File("link.dat")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.svg")));
  EXPECT_EQ(dir.EntryCount(), 3);
}

// A write through a link that points nowhere yet makes the file it names and
// leaves the link a link.
TEST(OutputFilesTest, ADanglingLinkIsWrittenThrough) {
  ScratchDirectory dir;
  fs::create_directory(dir.File("tables"));
  fs::create_symlink("tables/t.csv", dir.File("latest.csv"));
  const ProcessResult r =
      RunZephon({"analyse", "DEMO.DAT", "--format", "csv", "-o", dir.File("latest.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.File("latest.csv")));
  EXPECT_EQ(FileContents(dir.File("tables/t.csv")).rfind("frequency_hz,", 0), 0u);
}

// The backup keeps the file's permission bits (and, for a process that may
// give files away, its owner and group), so a private design stays private;
// through a link, the file linked to is replaced and keeps its backup beside
// it.
TEST(OutputFilesTest, InPlaceBackupIsAsPrivateAsTheFile) {
  ScratchDirectory dir;
  fs::create_directory(dir.File("designs"));
  const std::string file = dir.File("designs/d.dat");
  const std::string sample = FileContents(kExamples + "demo.dat");
  WriteFile(file, sample);
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  constexpr uid_t kOther = 12345;
  if (root) {
    ASSERT_EQ(chown(file.c_str(), kOther, kOther), 0);
  }
  fs::create_symlink("designs/d.dat", dir.File("current.dat"));

  const ProcessResult r =
      RunZephon(WithGrid({"optimise", dir.File("current.dat"), "--in-place"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.File("current.dat")));
  EXPECT_EQ(FileContents(file + ".bak"), sample);
  EXPECT_NE(FileContents(file), sample);
  for (const std::string& path : {file, file + ".bak"}) {
    const struct stat info = Status(path);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << path;
    if (root) {
      EXPECT_EQ(info.st_uid, kOther) << path;
      EXPECT_EQ(info.st_gid, kOther) << path;
    }
  }
  EXPECT_EQ(dir.EntryCount(), 2) << "no backup beside the link";
}

// An edit made while the optimiser runs is neither overwritten nor backed
// up over: the file keeps it, and the result waits beside it.
TEST(OutputFilesTest, AFileChangedDuringTheRunIsKept) {
  ScratchDirectory dir;
  const std::string file = dir.File("three-way.dat");
  const std::string original = FileContents(kExamples + "three-way.dat");
  WriteFile(file, original);
  const std::string edited = original + "! an edit made during the run\n";
  ProcessSetup setup;
  setup.whenErrHolds = "iteration ";
  setup.meanwhile = [&] { WriteFile(file, edited); };
  const ProcessResult r = RunZephon({"optimise", file, "--in-place"}, setup);
  EXPECT_EQ(r.status, 2) << r.err;
  ASSERT_FALSE(r.ErrLines().empty());
  EXPECT_EQ(r.ErrLines().back(), "zephon optimise: " + file +
                                     " changed while it was optimised and is left as it "
                                     "is; the result is in " +
                                     file + ".optimised");
  EXPECT_EQ(FileContents(file), edited);
  EXPECT_FALSE(fs::exists(file + ".bak"));
  const std::string result = FileContents(file + ".optimised");
  EXPECT_NE(result, original) << "the optimised values are kept";
  EXPECT_EQ(dir.EntryCount(), 2);
}

// A file that may not be replaced is refused before a backup is made.
TEST(OutputFilesTest, ARefusedRewriteLeavesNoBackup) {
  ScratchDirectory dir;
  const std::string file = dir.File("d.dat");
  WriteFile(file, FileContents(kExamples + "demo.dat"));
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // Root may write a read-only file: under root the run is made as nobody,
  // who may write the folder but not the file.
  ASSERT_EQ(chmod(dir.Slash().c_str(), 0777), 0);
  ProcessSetup setup;
  setup.user = 65534;
  const ProcessResult r = RunZephon(WithGrid({"optimise", file, "--in-place"}), setup);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.ErrLines().back(), "zephon optimise: cannot write " + file +
                                     ": Permission denied; nothing written");
  EXPECT_EQ(dir.EntryCount(), 1);
}

// A level so high that its pressure overflows gives no table of INF cells
// (nor JSON nulls): the command names the function and the point, and
// writes nothing.
TEST(OutputFilesTest, ValuesThatAreNotFiniteAreNeverWritten) {
  ScratchDirectory dir;
  std::string text = FileContents(kExamples + "demo.dat");
  const size_t target = text.find("TARGET\n");
  ASSERT_NE(target, std::string::npos);
  const size_t sen = text.find("SEN    92.0  DB", target);
  ASSERT_NE(sen, std::string::npos);
  text.replace(sen, 15, "SEN  6200.0  DB");
  WriteFile(dir.File("loud.dat"), text);
  for (const char* format : {"text", "csv", "json"}) {
    const ProcessResult r = RunZephon(
        {"analyse", dir.File("loud.dat"), "--format", format, "-o", dir.File("out")});
    EXPECT_EQ(r.status, 2) << format << "\n" << r.err;
    EXPECT_NE(r.ErrLines().back().find(" is not finite at 20 Hz; "), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.File("out"))) << format;
  }
}

}  // namespace
}  // namespace zephon
