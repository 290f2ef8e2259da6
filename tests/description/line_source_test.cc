/*
 * Checks that a data file's text gives the same prepared lines whether it is read from disk or
 * from memory, and that files unfit for reading are refused with a reason. One shared loop
 * collects lines until Next stops answering Line; the text it then leaves must be the end mark
 * "!". The file tests work on real files in a temporary folder that is removed when the test ends.
 */
#include "description/line_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zephon {
namespace {

std::vector<std::string> AllLines(LineSource& source) {
  std::vector<std::string> lines;
  std::string text;
  while (source.Next(text) == FetchStatus::Line) lines.push_back(text);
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

// One character past the 80 that a prepared line keeps: the b in column 80 stays and the c is cut.
const std::string kLong = std::string(79, 'a') + "bc";  // 81 characters

TEST(LineSource, FileAndTextLinesArePreparedAlike) {
  // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
  // the C of CIRCUIT is one.
  const std::string contents = "\xEF\xBB\xBF" "CIRCUIT\r\nRES\t8 1\t2 F\r\n" + kLong + "\r\n" +
                               std::string(80, 'z') + "\r\n\r\nlast without end";
  const std::vector<std::string> expected = {
      "CIRCUIT", "RES 8 1 2 F",     std::string(79, 'a') + "b", std::string(80, 'z'),
      "",        "last without end"};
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
  // A lone line end makes one empty line, not none and not two.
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
  // One byte over the limit, made by extending the file rather than writing its contents.
  std::filesystem::resize_file(huge, kMaxDataFileBytes + 1);
  FileLineSource large;
  EXPECT_FALSE(large.Open(huge));
  EXPECT_EQ(large.ErrorText(), std::strerror(EFBIG));
}

TEST(LineSource, SampleSourceEndsAfterLine66) {
  SampleLineSource sample;
  const std::vector<std::string> lines = AllLines(sample);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[30], "Woofer");
}

}  // namespace
}  // namespace zephon
