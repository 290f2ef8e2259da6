// The time to compute every transfer function once: the driver, target and
// geometry passes and the circuit over the grid, with the progress lines
// going to a console as at start-up (command M).
//
//   * the built-in two-way sample at the default grid;
//   * a synthetic worst case within the limits: 60 components, 7 branches
//     over 4 drivers, every driver model, 5 observation points, 101 points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "circuit/circuit_functions.h"
#include "description/data_reader.h"
#include "description/line_source.h"
#include "models/driver_functions.h"
#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "shell/app.h"
#include "shell/commands.h"
#include "shell/frequency_grid.h"

namespace zephon {
namespace {

std::string Line(const char* format, double a = 0, double b = 0, double c = 0,
                 double d = 0, double e = 0, double f = 0, double g = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f, g);
  return std::string(buffer) + "\n";
}

// Seven branches, each behind its own eight-element filter (nodes 5b-3 to
// 5b+1), four bridges between neighbouring branches; the drivers carry every
// sound-pressure and impedance model between them.
std::string WorstCaseData() {
  std::string t = "CIRCUIT\nVIN 2.83 VOLTS\n";
  int components = 0;
  auto add = [&](const std::string& line) {
    t += line;
    ++components;
  };
  for (int b = 1; b <= 7; ++b) {
    const int n = 5 * b - 3;  // nodes n .. n+4
    const double scale = 1.0 + 0.3 * b;
    add(Line("IND %.4E 1 %.0f 0.2 VARIABLE", 0.8e-3 / scale, n));
    add(Line("CAP %.4E 0 %.0f VARIABLE", 20e-6 / scale, n));
    add(Line("CAP %.4E %.0f %.0f VARIABLE", 40e-6 / scale, n, n + 1));
    add(Line("IND %.4E 0 %.0f 0.1 FIXED", 1.2e-3 / scale, n + 1));
    add(Line("RES %.4f %.0f %.0f VARIABLE", 0.5 * b, n + 1, n + 2));
    add(Line("RES %.4f %.0f %.0f FIXED", 6.8, n + 2, n + 3));
    add(Line("CAP %.4E 0 %.0f FIXED", 8e-6, n + 3));
    add(Line("IND %.4E %.0f %.0f 0.05 FIXED", 0.1e-3, n + 2, n + 4));
    t += Line("SPK %.0f 0 %.0f 0.0 %.3f -0.02 %.0f %.0f POSITIVE", (b - 1) % 4 + 1, n + 4,
              0.15 * (b - 4), 2.0 * b, -3.0 * b);
  }
  for (int b = 1; b <= 4; ++b)
    add(Line("RES %.1f %.0f %.0f FIXED", 47.0 * b, 5 * b + 1, 5 * b + 6));
  if (components != 60) std::abort();

  t += "TARGET\n";
  for (int k = 1; k <= 5; ++k)
    t += Line("RAB 2.0 %.1f %.1f 1.0 ACTIVE", 5.0 * (k - 3), 10.0 * (k - 3));
  t += "SEN 90.0 DB\nBUT 40 2 HIGHPASS\nMPE 3000 1.5 1.0 DB\n";
  t += "TARGET IMPEDANCE\nICR 8\nMPE 100 2 1.5 LINEAR\n";
  t += "WEIGHTING\nSEN 1.0 LINEAR\nLKR 5000 2 ALLPASS\n";

  const char* impedance[4] = {
      "IVB 33.7 6.10 6.63E-4 6.34 0.28 4.0 1.5 7.0\n",
      "ICB 55.0 5.8 4.0E-4 4.0 0.45 2.0\n",
      "IPR 30.0 6.4 5.0E-4 5.0 0.35 3.0 1.2 7.0 8.0 2.0\n",
      "IMP 535.0 6.10 34.80 0.05E-3 0.55\nICR 1.1\n",
  };
  const char* pressure[4] = {
      "SVB 33.7 0.27 4.0 1.5 7.0\nFIL 3000 10 LOWPASS\n",
      "ACB 55.0 0.45 2.0\nSCB 60.0 0.50 1.0\nBES 4000 4 LOWPASS\nLKR 500 4 HIGHPASS\n",
      "SPR 30.0 0.33 3.0 1.2 7.0 8.0 2.0\nBUT 2500 3 LOWPASS\n",
      "HLR 535.0 0.1 3.14 0.43 0.0\nSOF 20000 0.1 2.0 0.7 0.0\nEPD 0.025\n",
  };
  for (int d = 1; d <= 4; ++d) {
    t += Line("DRIVER %.0f", d) + "Driver\nSOUND PRESSURE\nSEN 88.0 DB\n";
    t += pressure[d - 1];
    t += "MPE 2000 1.8 3.0 DB\nMPE 800 2.5 -1.5 DB\nTFN 1000 2 2\n1 0.3\n1 0.25\n";
    if (d != 4) t += Line("EPD %.3f", 0.05 * d + 0.05);
    t += "IMPEDANCE\n";
    t += impedance[d - 1];
    t += "MPE 420 3.95 1.175 LINEAR\nTFN 1000 1 2\n1\n1 0.01\n";
  }
  return t;
}

// A data file that does not read cleanly is a fault of the benchmark itself:
// say what the reader found.
struct StderrReport : ReadingReport {
  void Error(int, const std::string& message, int lineNumber) override {
    std::fprintf(stderr, "ERROR ** %s in line %d\n", message.c_str(), lineNumber);
  }
  void Invalid(int, const std::string& message) override {
    std::fprintf(stderr, "invalid: %s\n", message.c_str());
  }
};

struct Workbench {
  explicit Workbench(LineSource& source, int subintervals) {
    ApplyDefaultSettings(app->settings, app->state);
    app->settings.analysis.subintervals = static_cast<int16_t>(subintervals);
    app->settings.analysis.pointCount = static_cast<int16_t>(subintervals + 1);
    RebuildFrequencyGrid(app->settings.analysis, app->store.frequency,
                         app->store.weighting);
    StderrReport report;
    ReadDataFile(app->description, app->store, source,
                 {"BENCH.DAT", "", app->settings.analysis.pointCount}, report);
  }
  ScriptedBackend backend;
  Console console{backend};
  std::unique_ptr<App> app = std::make_unique<App>(console);
};

void Run(benchmark::State& state, Workbench& bench) {
  App& app = *bench.app;
  if (!app.description.dataValid) {
    state.SkipWithError("the data did not read as valid");
    return;
  }
  for (auto _ : state) {
    app.console.ClearWindow();
    ComputeTransferFunctions(app);
    benchmark::DoNotOptimize(app.store.totalSpl);
  }
  state.counters["points"] = app.settings.analysis.pointCount;
  state.counters["components"] = static_cast<double>(app.description.components.size());
}

void BM_TransferFunctionsSample(benchmark::State& state) {
  SampleLineSource source;
  Settings defaults;
  ProgramState programState;
  ApplyDefaultSettings(defaults, programState);
  Workbench bench(source, defaults.analysis.subintervals);
  Run(state, bench);
}
BENCHMARK(BM_TransferFunctionsSample)->Unit(benchmark::kMicrosecond);

void BM_TransferFunctionsWorstCase(benchmark::State& state) {
  const std::string text = WorstCaseData();
  TextLineSource source(text);
  Workbench bench(source, 100);
  Run(state, bench);
}
BENCHMARK(BM_TransferFunctionsWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
