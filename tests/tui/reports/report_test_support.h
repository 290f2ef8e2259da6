// Helpers shared by the report tests: a scratch directory and file reading.
#ifndef ZEPHON_TESTS_REPORTS_REPORT_TEST_SUPPORT_H_
#define ZEPHON_TESTS_REPORTS_REPORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scripted_backend.h"

namespace zephon {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/zephon-reports-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The directory with a trailing '/', as the program keeps directories.
  std::string Slash() const { return path_.string() + "/"; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  int EntryCount() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
      ++count;
    return count;
  }

 private:
  std::filesystem::path path_;
};

// Runs f until the script runs out of keys; true when it did (the screen
// then shows what waited for the next key).
template <typename F>
bool RunsOutOfKeys(F f) {
  try {
    f();
  } catch (const ScriptExhausted&) {
    return true;
  }
  return false;
}

inline std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_REPORTS_REPORT_TEST_SUPPORT_H_
