#include "core/description/line_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zephon {
namespace {

// The lines up to the end, a line cut by the source marked with a "~" after it.
std::vector<std::string> AllLines(LineSource& source) {
  std::vector<std::string> lines;
  std::string text;
  for (FetchStatus status; (status = source.Next(text)) == FetchStatus::Line ||
                           status == FetchStatus::LongLine;) {
    lines.push_back(status == FetchStatus::LongLine ? text + "~" : text);
  }
  EXPECT_EQ(text, "!");
  return lines;
}

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/zephon_lines_XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string Write(const std::string& name, const std::string& contents) const {
    const std::string file = path + "/" + name;
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }
  std::string path;
};

TEST(LineSource, FileAndTextLinesArePreparedAlike) {
  // 255 characters are a whole line, with or without CR; 256 are cut.
  const std::string longest(kDataLineLength, 'z');
  const std::string contents =
      "\xEF\xBB\xBF"
      "CIRCUIT\r\nRES\t8 1\t2 F\r\n" +
      longest + "bc\r\n" + longest + "\r\n" + longest + "\n\r\nlast without end";
  const std::vector<std::string> expected = {
      "CIRCUIT", "RES 8 1 2 F", longest + "~", longest, longest, "", "last without end"};
  TempDir dir;
  FileLineSource file;
  ASSERT_TRUE(file.Open(dir.Write("a.dat", contents)));
  EXPECT_EQ(AllLines(file), expected);
  TextLineSource text(contents);
  EXPECT_EQ(AllLines(text), expected);
}

TEST(LineSource, EmptyFileHasNoLines) {
  TempDir dir;
  FileLineSource file;
  ASSERT_TRUE(file.Open(dir.Write("empty.dat", "")));
  EXPECT_TRUE(AllLines(file).empty());
  FileLineSource one;
  ASSERT_TRUE(one.Open(dir.Write("one.dat", "\n")));
  EXPECT_EQ(AllLines(one), std::vector<std::string>{""});
}

TEST(LineSource, OpenFailuresGiveTheSystemsReason) {
  TempDir dir;
  FileLineSource missing;
  EXPECT_FALSE(missing.Open(dir.path + "/none.dat"));
  EXPECT_EQ(missing.ErrorText(), std::strerror(ENOENT));
  FileLineSource directory;
  EXPECT_FALSE(directory.Open(dir.path));
  EXPECT_EQ(directory.ErrorText(), std::strerror(EISDIR));
  const std::string fifo = dir.path + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FileLineSource pipe;
  EXPECT_FALSE(pipe.Open(fifo));  // refused without waiting for a writer
  EXPECT_FALSE(pipe.ErrorText().empty());
  // A file far larger than any data file is not read line by line.
  const std::string huge = dir.Write("huge.dat", "");
  std::filesystem::resize_file(huge, kMaxDataFileBytes + 1);
  FileLineSource large;
  EXPECT_FALSE(large.Open(huge));
  EXPECT_EQ(large.ErrorText(), std::strerror(EFBIG));
}

// A /proc file reports a size of 0 and has no end: the bytes read are
// counted and reading stops at the limit with the reason a file whose size
// says so gets.
TEST(LineSource, ReadingStopsAtTheLimitWhateverTheSizeSaid) {
  const char* endless = "/proc/self/pagemap";
  if (::access(endless, R_OK) != 0) GTEST_SKIP() << endless << " cannot be read here";
  for (const long long limit : {kMaxDataFileBytes, 4LL << 20}) {
    const auto start = std::chrono::steady_clock::now();
    FileLineSource file(kDataLineLength, limit);
    EXPECT_FALSE(file.Open(endless)) << limit;
    EXPECT_EQ(file.ErrorText(), std::strerror(EFBIG)) << limit;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << limit;
    std::string text;
    EXPECT_EQ(file.Next(text), FetchStatus::End);
  }
  // Exactly at the limit is still a file.
  TempDir dir;
  FileLineSource full(kDataLineLength, 6);
  ASSERT_TRUE(full.Open(dir.Write("six.dat", "abc\nde")));
  EXPECT_EQ(AllLines(full), (std::vector<std::string>{"abc", "de"}));
}

TEST(LineSource, SampleSourceEndsAfterLine66) {
  SampleLineSource sample;
  const std::vector<std::string> lines = AllLines(sample);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[30], "Woofer");
}

}  // namespace
}  // namespace zephon
