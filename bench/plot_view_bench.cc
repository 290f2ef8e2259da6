// The time from the key that ends the function selection to the complete
// plot on the terminal, for the built-in sample's total SPL: the frame and
// the curve drawn into the graphics device, then the view laid out for the
// terminal's size and turned into the bytes the terminal is sent (the write
// itself, which depends on the terminal, is left out).
//
//   * the text view at 80 x 25 and 250 x 80 cells;
//   * the half-block view at the same sizes, for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/base/frequency_grid.h"
#include "support/design_access.h"
#include "support/scripted_backend.h"
#include "tui/platform/graphics_display.h"
#include "tui/platform/text_plot.h"
#include "tui/plot/plot_command.h"
#include "tui/screens/data_file_command.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/app.h"

namespace zephon {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when the key that ends the selection (Enter) is handed out.
class TimedBackend : public ScriptedBackend {
 public:
  int ReadKeyByte() override {
    const int key = ScriptedBackend::ReadKeyByte();
    if (key == '\r') keyAt = Clock::now();
    return key;
  }
  Clock::time_point keyAt;
};

// A terminal of a given size that keeps the bytes of each picture, and
// leaves the plot at once.
class StringDisplay : public GraphicsDisplay {
 public:
  StringDisplay(PlotView view, int columns, int rows)
      : view_(view), columns_(columns), rows_(rows) {}
  void Show(const GraphicsDevice& device) override {
    bytes = view_ == PlotView::kText
                ? TextPlotPicture(LayTextPlot(device, columns_, rows_), true)
                : HalfBlockPicture(device, columns_, rows_ - 1);
    shownAt = Clock::now();
  }
  void Leave() override {}
  bool KeyAvailable() override { return false; }
  int ReadKeyByte() override { return 'x'; }
  std::string bytes;
  Clock::time_point shownAt;

 private:
  PlotView view_;
  int columns_, rows_;
};

void BM_KeyToPlot(benchmark::State& state, PlotView view) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  TimedBackend backend;
  Console console(backend);
  auto app = std::make_unique<App>(console);
  ApplyDefaultSettings(app->settings, app->state);
  app->design.SetAnalysis(app->settings.analysis);
  ReadStartupData(*app, "");
  ComputeTransferFunctions(*app);
  auto display = std::make_unique<StringDisplay>(view, columns, rows);
  StringDisplay& shown = *display;
  app->graphicsDisplay = std::move(display);
  for (auto _ : state) {
    backend.Type("I\r\x1b");  // total SPL, plot, back, and out
    PlotSystemResponses(*app);
    state.SetIterationTime(
        std::chrono::duration<double>(shown.shownAt - backend.keyAt).count());
  }
  state.counters["bytes"] = static_cast<double>(shown.bytes.size());
}

void BM_TextView(benchmark::State& state) { BM_KeyToPlot(state, PlotView::kText); }
void BM_BlocksView(benchmark::State& state) { BM_KeyToPlot(state, PlotView::kBlocks); }

BENCHMARK(BM_TextView)
    ->Args({80, 25})
    ->Args({250, 80})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksView)
    ->Args({80, 25})
    ->Args({250, 80})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
