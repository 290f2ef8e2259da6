// zephon analyse on 1000 variants of the built-in sample (its TARGET level
// stepped by 0.01 dB), every function written as json to /dev/null: all of
// them given to one process, against one process for each. The program is
// the one built beside the benchmarks, so the times include its start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine/design.h"

extern char** environ;

namespace zephon {
namespace {

constexpr int kVariants = 1000;

struct Variants {
  Variants() {
    char pattern[] = "/tmp/zephon_batch_XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    Design design;
    design.Read("");
    const std::string sample = design.SourceText();
    const std::string level = "SEN    92.0  DB";
    const size_t at = sample.find(level);
    for (int i = 0; i < kVariants; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "SEN  %6.2f  DB", 85.0 + 0.01 * i);
      std::string text = sample;
      if (at != std::string::npos) text.replace(at, level.size(), line);
      files.push_back(dir + "v" + std::to_string(i) + ".dat");
      std::ofstream(files.back(), std::ios::binary) << text;
    }
  }
  ~Variants() { std::filesystem::remove_all(dir); }
  std::string dir;
  std::vector<std::string> files;
};

const Variants& TheVariants() {
  static const Variants variants;
  return variants;
}

// Runs zephon analyse FILES --format json with standard output to
// /dev/null; false unless it exits with 0.
bool Analyse(const std::vector<std::string>& files) {
  std::vector<std::string> words = {ZEPHON_PROGRAM, "analyse"};
  words.insert(words.end(), files.begin(), files.end());
  words.insert(words.end(), {"--format", "json"});
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void BM_OneProcess(benchmark::State& state) {
  const Variants& v = TheVariants();
  for (auto _ : state) {
    if (!Analyse(v.files)) state.SkipWithError("zephon analyse failed");
  }
}
BENCHMARK(BM_OneProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeparateProcesses(benchmark::State& state) {
  const Variants& v = TheVariants();
  for (auto _ : state) {
    for (const std::string& file : v.files) {
      if (!Analyse({file})) {
        state.SkipWithError("zephon analyse failed");
        break;
      }
    }
  }
}
BENCHMARK(BM_SeparateProcesses)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
