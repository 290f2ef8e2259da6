// The start of a short command, process and all: the program started for
// `zephon --version` and for `zephon analyse` of the built-in sample (its
// output thrown away), against an empty C++ program started the same way.
// Each run is one posix_spawn and its wait, in wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

void Start(benchmark::State& state, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError(("cannot run " + words[0]).c_str());
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

const std::string kBin = ZEPHON_BENCH_BINARY_DIR;

void BM_EmptyCppProgram(benchmark::State& state) {
  Start(state, {kBin + "/bench/empty_program"});
}
void BM_Version(benchmark::State& state) {
  Start(state, {kBin + "/zephon", "--version"});
}
void BM_AnalyseSample(benchmark::State& state) {
  Start(state, {kBin + "/zephon", "analyse", "DEMO.DAT"});
}
BENCHMARK(BM_EmptyCppProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalyseSample)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
