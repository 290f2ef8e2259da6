// The time to read a data file with a large measured driver and interpolate
// it onto the grid: the built-in sample with a third driver whose sound
// pressure is a raw FFT export of 65,536 points (linear in frequency up to
// 24 kHz, most of them above 1 kHz), read and computed at 101 points, with
// the file's phase and with the phase derived (MINIMUM). The bare reading of
// the sample is the yardstick. The derived phase of one curve alone is timed
// with its transforms made for it and kept from the curve before.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/base/frequency_grid.h"
#include "core/base/settings.h"
#include "core/description/line_source.h"
#include "core/description/response_store.h"
#include "core/description/sample_data.h"
#include "core/engine/engine.h"
#include "core/models/driver_functions.h"
#include "stderr_report.h"

namespace zephon {
namespace {

constexpr int kFilePoints = 65536;

// A closed box at 60 Hz times a fourth-order low-pass at 3 kHz, 88 dB in the
// band, as the FFT export of a measurement (the DC line first).
std::string FftExport() {
  std::string text = "* FFT export\nFreq(Hz)\tSPL(dB)\tPhase(degrees)\n0\t0\t0\n";
  char line[80];
  for (int k = 1; k <= kFilePoints; ++k) {
    const double f = 24000.0 * k / kFilePoints;
    const double r = f / 60.0, q = f / 3000.0;
    const double db = 88.0 + 20.0 * std::log10(r * r / std::hypot(1.0 - r * r, r / 0.7)) -
                      10.0 * std::log10(1.0 + std::pow(q, 8.0));
    std::snprintf(line, sizeof line, "%.4f\t%.3f\t%.2f\n", f, db,
                  std::remainder(-0.36 * f, 360.0));
    text += line;
  }
  return text;
}

struct Bench {
  Bench() {
    char pattern[] = "/tmp/zephon_bench_XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    std::ofstream(dir + "big.frd", std::ios::binary) << FftExport();
    Settings settings;
    ProgramState state;
    ApplyDefaultSettings(settings, state);
    settings.analysis.subintervals = 100;
    settings.analysis.pointCount = 101;
    RebuildFrequencyGrid(settings.analysis, grid, store->weighting);
    sample = SampleText();
  }
  ~Bench() { std::filesystem::remove_all(dir); }

  // Reads text; with compute, the driver functions at the 101 points too.
  void Run(benchmark::State& s, const std::string& text, bool compute) {
    SilentProgress progress;
    ComputationIssues issues;
    for (auto _ : s) {
      TextLineSource source(text);
      StderrReport report;
      const ReadOutcome outcome =
          ReadSystem(description, grid, *store, source, "BENCH.DAT", dir, report);
      if (outcome.errorCount != 0) {
        s.SkipWithError("the data did not read");
        return;
      }
      if (compute) {
        ComputeDriverImpedances(description, grid, *store, progress, issues, &transforms);
        ComputeDriverSoundPressures(description, grid, *store, progress, issues,
                                    &transforms);
      }
      benchmark::DoNotOptimize(store->driverSpl);
    }
  }

  std::string dir;
  std::string sample;
  SystemDescription description;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  // Kept from run to run, as a loaded system keeps them.
  MinimumPhaseTransforms transforms;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

// One derived phase of the default size (two transforms of 131,072 points),
// with plans and arrays made for the curve (kept:0) or kept from the curve
// before (kept:1). It runs first, while no other plan is alive: FFTW
// shares the tables of a size between the plans that are.
void BM_MinimumPhaseOfOneCurve(benchmark::State& state) {
  const auto ln = [](double f) { return -0.5 * std::log1p(std::pow(f / 3000.0, 8.0)); };
  MinimumPhaseTransforms kept;
  for (auto _ : state) {
    MinimumPhaseTransforms fresh;
    const MinimumPhase phase(ln, 48000.0, state.range(0) ? kept : fresh);
    benchmark::DoNotOptimize(phase.At(1000.0));
  }
}
BENCHMARK(BM_MinimumPhaseOfOneCurve)
    ->ArgName("kept")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadSample(benchmark::State& state) {
  Shared().Run(state, Shared().sample, false);
}
BENCHMARK(BM_ReadSample)->Unit(benchmark::kMicrosecond);

void BM_MeasuredFrd65536(benchmark::State& state) {
  Bench& b = Shared();
  b.Run(state, b.sample + "DRIVER 3\nFFT\nSOUND PRESSURE\nFRD big.frd\n", true);
}
BENCHMARK(BM_MeasuredFrd65536)->Unit(benchmark::kMillisecond);

void BM_MeasuredFrd65536MinimumPhase(benchmark::State& state) {
  Bench& b = Shared();
  b.Run(state, b.sample + "DRIVER 3\nFFT\nSOUND PRESSURE\nFRD big.frd MINIMUM\n", true);
}
BENCHMARK(BM_MeasuredFrd65536MinimumPhase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
