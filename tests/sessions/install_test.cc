// `make install` and `make uninstall` into a staging folder (DESTDIR), with
// stand-ins for the built program and its picture plug-in so that nothing
// is built: the files land where the manual page says, README.md among the
// documents, and uninstall leaves exactly the folders that were there
// before, a folder that holds someone else's file included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    entries.insert(fs::relative(entry.path(), root).string());
  return entries;
}

int Make(const std::string& target, const TempDir& dir) {
  const std::string command = "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C " +
                              std::string(ZEPHON_SOURCE_DIR) + " -o build " + target +
                              " DESTDIR=" + dir.path +
                              "stage PREFIX=/opt/z RELEASE_DIR=" + dir.path +
                              "release >" + dir.path + "make.log 2>&1";
  return std::system(command.c_str());
}

TEST(Install, UninstallLeavesTheFoldersThatWereThereBefore) {
  TempDir dir;
  fs::create_directories(dir.path + "release");
  dir.Write("release/zephon", "#!/bin/sh\n");
  dir.Write("release/zephon-plot.so", "");
  fs::create_directories(dir.path + "stage/opt/z/bin");
  dir.Write("stage/opt/z/bin/other", "");
  const std::set<std::string> before = Tree(dir.path + "stage");

  ASSERT_EQ(Make("install", dir), 0);
  ASSERT_EQ(Make("install", dir), 0);  // again, over the first
  const std::set<std::string> installed = Tree(dir.path + "stage");
  for (const char* file :
       {"opt/z/bin/zephon", "opt/z/bin/zephon-plot.so", "opt/z/share/man/man1/zephon.1",
        "opt/z/share/doc/zephon/README.md", "opt/z/share/doc/zephon/data-format.md",
        "opt/z/share/doc/zephon/examples/measured/two-way.dat"}) {
    EXPECT_TRUE(installed.contains(file)) << file;
  }

  ASSERT_EQ(Make("uninstall", dir), 0);
  EXPECT_EQ(Tree(dir.path + "stage"), before);
}

}  // namespace
}  // namespace zephon
