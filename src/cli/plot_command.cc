// zephon plot FILE -o OUT.png|OUT.svg|OUT.pdf: the chosen functions drawn
// into a picture file, by the picture plug-in.
#include <cctype>
#include <charconv>
#include <cmath>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/function_list.h"
#include "cli/part_tolerances.h"
#include "cli/picture_plugin.h"
#include "cli/plot_contents.h"
#include "cli/removed_delay.h"
#include "core/os/atomic_file.h"
#include "tui/plot/panel_frame.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "plot";
constexpr int kMinSide = 64;
constexpr int kMaxSide = 10000;

// The format of a file name by its ending (any case); false for another one.
bool PictureFormatOf(const std::string& path, PictureFormat& format) {
  std::string lower = path;
  // The cast to unsigned char is needed because tolower is undefined for negative values, and a
  // path may hold bytes above 127.
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.ends_with(".png")) {
    format = PictureFormat::Png;
  } else if (lower.ends_with(".svg")) {
    format = PictureFormat::Svg;
  } else if (lower.ends_with(".pdf")) {
    format = PictureFormat::Pdf;
  } else {
    return false;
  }
  return true;
}

// Each number has to end exactly at the separator or at the end of the text, so 800x600 passes
// while 800x, 800 x 600 and 800x600px fail. Width and height may already be overwritten when the
// result is false.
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

// from_chars ignores the locale and takes no leading blank or plus sign, and the pointer test
// refuses trailing characters. It does read inf and nan, hence the isfinite test.
bool ParseNumber(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// LO HI as two finite numbers, LO below HI.
bool ParseLimits(const std::vector<std::string>& words, float& low, float& high) {
  // The count is tested first, so the two words are indexed only when both exist.
  return words.size() == 2 && ParseNumber(words[0], low) && ParseNumber(words[1], high) &&
         low < high;
}

// An option that is not given leaves its part of choices as the caller set it, so without --range
// the default mode of PlotChoices stands.
bool ParseChoices(const PlotOptions& options, PlotChoices& choices) {
  // The single word has to be tested before the two numbers, since ParseLimits would refuse it for
  // its count.
  if (options.range.size() == 1 && options.range[0] == "settings") {
    choices.range.mode = MagnitudeRange::Mode::kSaved;
  } else if (!options.range.empty()) {
    if (!ParseLimits(options.range, choices.range.low, choices.range.high)) {
      CommandError(kCommand,
                   "--range takes LO HI, two numbers with LO below HI, or 'settings'");
      return false;
    }
    choices.range.mode = MagnitudeRange::Mode::kGiven;
  }
  if (!options.phaseRange.empty()) {
    float low = 0, high = 0;
    if (!ParseLimits(options.phaseRange, low, high)) {
      CommandError(kCommand, "--phase-range takes LO HI, two numbers with LO below HI");
      return false;
    }
    choices.phaseRange = std::make_pair(low, high);
  }
  return true;
}

// The CTA-2034-A layout: the four curves, then the two indices.
constexpr char kSpinList[] =
    "on-axis,listening-window,early-reflections,sound-power,early-reflections-di,"
    "sound-power-di";

// Without a list: each branch's driver-times-filter response, the total
// sound pressure and the target, the usual view of a design.
std::string PlotList(const Design& system, const std::string& list, bool spin) {
  // RunPlot has already refused --spin together with a list, so no list is dropped here.
  if (spin) return kSpinList;
  if (!list.empty()) return list;
  const SystemDescription& d = system.Description();
  std::string names;
  // Two branches give driver-filter-1,driver-filter-2,total-spl,target-spl; each name brings its
  // own comma, so no branches at all still leaves a well-formed list.
  for (int s = 1; s <= d.counts.branches; ++s)
    names += "driver-filter-" + std::to_string(s) + ",";
  return names + "total-spl,target-spl";
}

// The parts' tolerance band of the total sound pressure, shaded under the
// first total-spl curve: the 5th to 95th percentiles of kToleranceDraws
// draws from seed 1, as `zephon tolerance` gives them. False with a
// message when no total-spl curve is drawn against a dB axis.
constexpr int kToleranceDraws = 1000;

// Has to run after FillPlotContents, which sets the axis kind tested here and leaves one curve per
// column in the same order, so that one index c serves both lists.
bool AddToleranceBand(const Design& system, const PartTolerances& tolerances,
                      const std::vector<ResultColumn>& columns, PlotPicture& picture) {
  size_t c = 0;
  while (c < columns.size() && columns[c].function.entry.name != "total-spl") ++c;
  if (c == columns.size() || picture.magnitude.kind != kSoundPressurePanel) {
    CommandError(kCommand,
                 "--tolerance shades the band under total-spl; choose it in "
                 "--functions, with no impedance function");
    return false;
  }
  picture.curves[c].band = true;
  const ToleranceBands bands = system.Tolerances(tolerances, kToleranceDraws, 1);
  PictureBand band;
  // Grid points count from 1, and the percentiles are indexed by the same k.
  for (int k = 1; k <= system.PointCount(); ++k) {
    band.frequencies.push_back(system.Frequency(k));
    band.low.push_back(static_cast<float>(bands.p5[k]));
    band.high.push_back(static_cast<float>(bands.p95[k]));
  }
  picture.band = band;
  return true;
}

}  // namespace

// Options that can be judged on their own are checked before the design is loaded, so a mistyped
// one fails without that work. After loading, the functions are chosen, their columns extracted,
// the delay removed, the picture filled and the band added. The bytes are complete before the
// output is written, so a failure up to then leaves an existing file as it was.
int RunPlot(const PlotOptions& options) {
  PlotPicture picture;
  if (!PictureFormatOf(options.out, picture.format)) {
    CommandError(kCommand, "the output must end in .png, .svg or .pdf: " + options.out);
    return kExitFailure;
  }
  if (!options.size.empty() && !ParseSize(options.size, picture.width, picture.height)) {
    CommandError(kCommand, "--size must be WxH, each from " + std::to_string(kMinSide) +
                               " to " + std::to_string(kMaxSide) + " pixels");
    return kExitFailure;
  }
  DelayRequest delayRequest;
  // An option that is not given skips the parser and leaves delayRequest at its defaults; those
  // are not used, because the removal further down tests the same option.
  if (std::string error; !options.removeDelay.empty() &&
                         !ReadDelayRequest(options.removeDelay, delayRequest, error)) {
    CommandError(kCommand, error);
    return kExitFailure;
  }
  if (options.spin && !options.functions.empty()) {
    CommandError(kCommand, "--spin draws the CTA-2034-A curves; leave out --functions");
    return kExitFailure;
  }
  PlotChoices choices;
  if (!ParseChoices(options, choices)) return kExitFailure;
  PartTolerances tolerances;
  if (std::string error; !options.tolerance.empty() &&
                         !ParseTolerances(options.tolerance, tolerances, error)) {
    CommandError(kCommand, error);
    return kExitFailure;
  }
  choices.spin = options.spin;
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto system =
      LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!system) return kExitFailure;
  // Set ahead of the function choice and the extraction, which both work from this system.
  if (options.distance) system->SetSpinDistance(*options.distance);
  FunctionChoice choice;
  if (!ChooseCommandFunctions(kCommand, *system, PlotList(*system, options.functions, options.spin),
                              choice))
    return kExitFailure;
  // A picture has axes for magnitude and phase only, so a group delay is refused here, before any
  // column is extracted.
  for (const ChosenFunction& f : choice.functions) {
    if (f.groupDelay) {
      CommandError(kCommand, f.name + " is not drawn; `zephon analyse` writes it");
      return kExitFailure;
    }
  }
  // A frequency range given on the command line is the range drawn.
  picture.plot = settings.plot;
  const AnalysisSettings& analysis = settings.analysis;
  // One limit on the command line moves both ends to those of the analysis: with only fMin given,
  // the upper end becomes the analysis's fMax and not the plot's saved one. Only the pair for the
  // scale in use changes, which is the pair the autoscaling reads.
  if (options.grid.fMin || options.grid.fMax) {
    const bool log = analysis.scale == "LOG";
    (log ? picture.plot.logFMin : picture.plot.linFMin) = analysis.fMin;
    (log ? picture.plot.logFMax : picture.plot.linFMax) = analysis.fMax;
  }
  picture.scale = analysis.scale;
  picture.dark = options.dark;
  std::string error;
  std::vector<ResultColumn> columns = ExtractColumns(*system, choice);
  // Has to come before FillPlotContents, which copies values and phases out of the columns; a
  // later change to them would not reach the curves.
  if (!options.removeDelay.empty()) {
    RemoveDelay(*system, DelayToRemove(*system, delayRequest), columns);
  }
  if (!FillPlotContents(*system, choice, columns, choices, picture, error)) {
    CommandError(kCommand, error);
    return kExitFailure;
  }
  if (!options.tolerance.empty() &&
      !AddToleranceBand(*system, tolerances, columns, picture)) {
    return kExitFailure;
  }
  const std::string bytes = DrawWithPicturePlugin(picture, error);
  // The plug-in call reports failure by an empty result, with the reason in error.
  if (bytes.empty()) {
    CommandError(kCommand, "cannot draw the picture: " + error);
    return kExitFailure;
  }
  // The writer returns its problem as text, and an empty text means success.
  if (const std::string problem = WriteFileAtomically(options.out, bytes);
      !problem.empty()) {
    CommandError(kCommand, "cannot write " + options.out + ": " + problem);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace zephon
