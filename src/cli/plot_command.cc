// zephon plot FILE -o OUT.png|OUT.svg|OUT.pdf: the chosen functions drawn
// into a picture file.
#include <charconv>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/function_list.h"
#include "cli/plot_picture.h"
#include "cli/removed_delay.h"
#include "core/os/atomic_file.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "plot";
constexpr int kMinSide = 64;
constexpr int kMaxSide = 10000;

bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto w = std::from_chars(begin, begin + x, width);
  const auto h = std::from_chars(begin + x + 1, end, height);
  return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() &&
         h.ptr == end && width >= kMinSide && width <= kMaxSide && height >= kMinSide &&
         height <= kMaxSide;
}

// Without a list: each branch's driver-times-filter response, the total
// sound pressure and the target, the usual view of a design.
std::string PlotList(const Design& system, const std::string& list) {
  if (!list.empty()) return list;
  const SystemDescription& d = system.Description();
  std::string names;
  for (int s = 1; s <= d.counts.branches; ++s)
    names += "driver-filter-" + std::to_string(s) + ",";
  return names + "total-spl,target-spl";
}

}  // namespace

int RunPlot(const PlotOptions& options) {
  PictureRequest request;
  if (!PictureFormatOf(options.out, request.format)) {
    CommandError(kCommand, "the output must end in .png, .svg or .pdf: " + options.out);
    return kExitFailure;
  }
  if (!options.size.empty() && !ParseSize(options.size, request.width, request.height)) {
    CommandError(kCommand, "--size must be WxH, each from " + std::to_string(kMinSide) +
                               " to " + std::to_string(kMaxSide) + " pixels");
    return kExitFailure;
  }
  DelayRequest delayRequest;
  if (std::string error; !options.removeDelay.empty() &&
                         !ReadDelayRequest(options.removeDelay, delayRequest, error)) {
    CommandError(kCommand, error);
    return kExitFailure;
  }
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto system =
      LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!system) return kExitFailure;
  if (options.distance) system->SetSpinDistance(*options.distance);
  FunctionChoice choice;
  if (!ChooseCommandFunctions(kCommand, *system, PlotList(*system, options.functions),
                              choice))
    return kExitFailure;
  for (const ChosenFunction& f : choice.functions) {
    if (f.groupDelay) {
      CommandError(kCommand, f.name + " is not drawn; `zephon analyse` writes it");
      return kExitFailure;
    }
  }
  // A frequency range given on the command line is the range drawn.
  PlotSettings plot = settings.plot;
  const AnalysisSettings& analysis = settings.analysis;
  if (options.grid.fMin || options.grid.fMax) {
    (analysis.scale == "LOG" ? plot.logFMin : plot.linFMin) = analysis.fMin;
    (analysis.scale == "LOG" ? plot.logFMax : plot.linFMax) = analysis.fMax;
  }
  request.plot = &plot;
  std::string error;
  request.scale = analysis.scale;
  std::vector<ResultColumn> columns = ExtractColumns(*system, choice);
  if (!options.removeDelay.empty()) {
    RemoveDelay(*system, DelayToRemove(*system, delayRequest), columns);
  }
  const std::string bytes = DrawPlotPicture(*system, columns, request, error);
  if (bytes.empty()) {
    CommandError(kCommand, "cannot draw the picture: " + error);
    return kExitFailure;
  }
  if (const std::string problem = WriteFileAtomically(options.out, bytes);
      !problem.empty()) {
    CommandError(kCommand, "cannot write " + options.out + ": " + problem);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace zephon
