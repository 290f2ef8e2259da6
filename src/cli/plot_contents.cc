/*
 * Turns extracted columns into curves, axes and a title ready for drawing. FillPlotContents builds
 * the curves and gives each a side first, because an axis is scaled from the curves on its side,
 * within the frequencies drawn. The left-hand axis comes before the directivity one, which takes
 * over its length. The picture's plot settings and scale have to be set before the call, since the
 * limits are read from them.
 */
#include "cli/plot_contents.h"

#include <algorithm>
#include <cmath>

#include "tui/platform/cp437.h"
#include "tui/plot/panel_frame.h"
#include "tui/plot/plot_command.h"
#include "tui/plot/world_layer.h"

namespace zephon {
namespace {

constexpr float kDbStep = 5.0f;
constexpr float kDbSpan = 50.0f;
constexpr float kOhmsStep = 5.0f;

// NaN and infinities are skipped, so that one such point does not spoil the scale. With no finite
// value the result is empty, and the axis then keeps its saved limits.
std::optional<float> Largest(const std::vector<float>& values) {
  std::optional<float> largest;
  for (float v : values) {
    if (std::isfinite(v) && (!largest || v > *largest)) largest = v;
  }
  return largest;
}

// Text the picture's font can show: the data file's bytes read as UTF-8,
// anything else in its code-page-437 meaning.
std::string Printable(const std::string& text) { return Cp437ToUtf8(Utf8ToCp437(text)); }

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  // A line of blanks is caught here, so the search for the last character below cannot fail.
  if (first == std::string::npos) return "";
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TitleOf(const SystemDescription& description) {
  std::string title;
  const TitleBlock& block = description.title;
  // Lines count from 1, and the second test keeps a lineCount larger than the array from reading
  // past it.
  for (int i = 1; i <= block.lineCount && i < static_cast<int>(block.lines.size()); ++i) {
    const std::string line = Trimmed(block.lines[i]);
    // The break goes before every kept line but the first, so blank lines leave no gap in the
    // title.
    if (!line.empty()) title += (title.empty() ? "" : "\n") + Printable(line);
  }
  return title;
}

PictureCurve CurveOf(const Design& system, const FunctionSelection& selection,
                     const ResultColumn& column, int style) {
  const ExtractedSeries& series = column.series;
  PictureCurve curve;
  curve.experimental = series.isExperimental;
  curve.style = style;
  curve.dashes = LinePattern(static_cast<uint16_t>(CurvePattern(style)));
  // A grid curve has a value at every point of the grid, however long.
  const int count = series.isExperimental
                        ? std::min<int>(series.pointCount, kMaxExperimentalPoints)
                        : std::min<int>(series.pointCount, system.PointCount());
  // Values and phases are read from index 1, like the grid's frequencies. An experimental series
  // has its frequencies after its offset: with an offset of 100 the first is number 101, and the
  // min holds the index at the table's limit.
  for (int i = 1; i <= count; ++i) {
    curve.frequencies.push_back(
        series.isExperimental
            ? system.ExperimentalFrequency(
                  std::min(series.experimentalOffset + i, kMaxExperimentalPoints))
            : system.Frequency(i));
    curve.values.push_back(series.value[i]);
    curve.phases.push_back(series.phase[i]);
  }
  const FunctionHeadings whole =
      HeadingsOf(system.Description(), column.function.entry, selection,
                 column.function.ordinal, HeadingForm::kWhole);
  curve.legend1 = Printable(whole.line1);
  curve.legend2 = Printable(whole.line2);
  return curve;
}

// The values of the curves on the right-hand axis or on the left-hand one
// that fall on the frequency axis drawn.
std::vector<float> ShownValues(const std::vector<PictureCurve>& curves, bool rightAxis,
                               const PlotPicture& picture) {
  // Values outside the drawn frequencies are left out, so that a peak the picture does not show
  // cannot stretch the axis. The limits are the pair that belongs to the scale in use.
  const bool log = picture.scale == "LOG";
  const double low = log ? picture.plot.logFMin : picture.plot.linFMin;
  const double high = log ? picture.plot.logFMax : picture.plot.linFMax;
  std::vector<float> values;
  for (size_t c = 0; c < curves.size(); ++c) {
    if (curves[c].rightAxis != rightAxis) continue;
    for (size_t i = 0; i < curves[c].values.size(); ++i) {
      const double f = curves[c].frequencies[i];
      if (f >= low && f <= high) values.push_back(curves[c].values[i]);
    }
  }
  return values;
}

// Starts from the saved limits and replaces them only with given limits or a successful autoscale.
// With a given range but given false, as for the right-hand ohms axis, the saved limits stay.
PictureAxis MagnitudeAxis(bool ohms, const MagnitudeRange& range, bool given,
                          const std::vector<float>& shown, const PlotSettings& plot) {
  PictureAxis axis{ohms ? kImpedancePanel : kSoundPressurePanel,
                   ohms ? plot.ohmsMin : plot.dbMin, ohms ? plot.ohmsMax : plot.dbMax};
  if (given) {
    axis.min = range.low;
    axis.max = range.high;
  } else if (range.mode == MagnitudeRange::Mode::kAuto) {
    if (const auto scaled = ohms ? AutoscaledOhms(shown) : AutoscaledDb(shown)) {
      axis.min = scaled->first;
      axis.max = scaled->second;
    }
  }
  return axis;
}

// A directivity index of the CTA-2034-A set (function_catalogue.h's order).
bool IsDirectivityIndex(const FunctionEntry& entry) {
  return entry.kind == FunctionKind::SpinCurve && (entry.index == 4 || entry.index == 5);
}

// The spin layout's DI axis: as long as the left-hand one, from the lowest
// index rounded down to 5 dB, and never above -5 dB, so the indices lie low.
PictureAxis DirectivityAxis(const std::vector<float>& shown, const PictureAxis& left) {
  // Starting at -5 keeps the lower end from rising above it. A lowest index of -7 gives
  // floor(-1.4) x 5 = -10, and beside a left-hand axis 50 dB long the result runs from -10 to 40.
  float low = -5.0f;
  for (float v : shown) {
    if (std::isfinite(v)) low = std::min(low, std::floor(v / kDbStep) * kDbStep);
  }
  return {kSoundPressurePanel, low, low + (left.max - left.min)};
}

}  // namespace

std::optional<std::pair<float, float>> AutoscaledDb(const std::vector<float>& values) {
  const std::optional<float> largest = Largest(values);
  if (!largest) return std::nullopt;
  // A largest value of 87 gives ceil(17.4) x 5 = 90 and so an axis from 40 to 90; a largest value
  // of exactly 90 gives the same axis.
  const float top = std::ceil(*largest / kDbStep) * kDbStep;
  return std::make_pair(top - kDbSpan, top);
}

std::optional<std::pair<float, float>> AutoscaledOhms(const std::vector<float>& values) {
  const std::optional<float> largest = Largest(values);
  if (!largest) return std::nullopt;
  // A largest value of 12 gives an axis from 0 to 15. The lower bound of one step keeps an axis
  // whose values are all zero from having no length.
  return std::make_pair(0.0f, std::max(kOhmsStep, std::ceil(*largest / kOhmsStep) * kOhmsStep));
}

bool FillPlotContents(const Design& system, const FunctionChoice& choice,
                      const std::vector<ResultColumn>& columns,
                      const PlotChoices& choices, PlotPicture& picture,
                      std::string& error) {
  // Curve c takes style c + 1, so there can be no more curves than styles. The test comes before
  // the picture is touched, and a refusal leaves it unchanged.
  if (columns.size() > static_cast<size_t>(kPictureStyles)) {
    error = std::to_string(columns.size()) + " curves chosen, but there are " +
            std::to_string(kPictureStyles) +
            " distinct styles; choose at most " + std::to_string(kPictureStyles) +
            " functions";
    return false;
  }
  // Every unit other than ohms counts as dB here.
  bool db = false, ohms = false;
  for (const ResultColumn& c : columns) {
    (c.function.entry.unit == FunctionUnit::Ohms ? ohms : db) = true;
  }
  picture.curves.clear();
  for (size_t c = 0; c < columns.size(); ++c) {
    picture.curves.push_back(CurveOf(system, choice.selection, columns[c], static_cast<int>(c) + 1));
    const FunctionEntry& entry = columns[c].function.entry;
    // In the spin layout only the two indices go to the right. Otherwise ohms curves go there when
    // a dB curve holds the left, and impedance curves alone stay on the left.
    picture.curves.back().rightAxis = choices.spin ? IsDirectivityIndex(entry)
                                                   : db && entry.unit == FunctionUnit::Ohms;
  }
  const PlotSettings& plot = picture.plot;
  const MagnitudeRange& range = choices.range;
  const bool given = range.mode == MagnitudeRange::Mode::kGiven;
  // The left-hand axis is in dB whenever a dB curve is drawn; the range
  // given on the command line is its range.
  picture.magnitude =
      MagnitudeAxis(!db, range, given, ShownValues(picture.curves, false, picture), plot);
  // Cleared first, so that a picture filled before does not keep an old right-hand axis.
  picture.rightMagnitude.reset();
  picture.rightTitle.clear();
  if (choices.spin) {
    picture.rightMagnitude =
        DirectivityAxis(ShownValues(picture.curves, true, picture), picture.magnitude);
    picture.rightTitle = "DI (dB)";
  } else if (db && ohms) {
    picture.rightMagnitude =
        MagnitudeAxis(true, range, false, ShownValues(picture.curves, true, picture), plot);
  }
  // The phase axis follows the same rule as the left-hand one: a single dB curve is enough to
  // select the sound pressure limits.
  picture.phase = db ? PictureAxis{kSoundPressurePhasePanel, plot.dbPhaseMin, plot.dbPhaseMax}
                     : PictureAxis{kImpedancePhasePanel, plot.ohmsPhaseMin, plot.ohmsPhaseMax};
  if (choices.phaseRange) {
    picture.phase.min = choices.phaseRange->first;
    picture.phase.max = choices.phaseRange->second;
  }
  picture.title = TitleOf(system.Description());
  return true;
}

}  // namespace zephon
