// A fresh directory under /tmp for files a test writes, removed with
// everything in it when the test ends.
#ifndef ZEPHON_TESTS_SUPPORT_TEMP_DIR_H_
#define ZEPHON_TESTS_SUPPORT_TEMP_DIR_H_

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zephon {

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/zephon_test_XXXXXX";
    path = std::string(mkdtemp(pattern)) + "/";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  void Write(const std::string& name, const std::string& contents) const {
    std::ofstream(path + name, std::ios::binary) << contents;
  }
  std::string path;  // ends in '/'
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_TEMP_DIR_H_
