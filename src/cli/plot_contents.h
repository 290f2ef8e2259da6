// What a plot file shows, decided before anything is drawn: the axes (the
// magnitude autoscaled, given, or the saved one; dB and ohms together put
// the impedance on a right-hand axis), a style for each curve, the legend
// texts written whole and the design's title.
#ifndef ZEPHON_CLI_PLOT_CONTENTS_H_
#define ZEPHON_CLI_PLOT_CONTENTS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/plot_picture.h"
#include "cli/result_formats.h"
#include "core/engine/design.h"

namespace zephon {

// How the magnitude axis is chosen.
struct MagnitudeRange {
  enum class Mode { kAuto, kSaved, kGiven } mode = Mode::kAuto;
  float low = 0, high = 0;  // kGiven: the left-hand axis, in its unit
};

struct PlotChoices {
  MagnitudeRange range;
  std::optional<std::pair<float, float>> phaseRange;  // degrees
  // The CTA-2034-A layout: the directivity indices on a right-hand dB axis
  // (titled DI, from the lowest index rounded down to 5 dB and at most -5
  // dB, as long as the left-hand axis), the other curves on the left.
  bool spin = false;
};

// The autoscaled dB axis: its top the largest value rounded up to 5 dB, 50
// dB below it; the ohms axis: 0 to the largest value rounded up to 5 ohms.
// None without a finite value.
std::optional<std::pair<float, float>> AutoscaledDb(const std::vector<float>& values);
std::optional<std::pair<float, float>> AutoscaledOhms(const std::vector<float>& values);

// Fills picture's axes, curves and title from the chosen functions' columns
// (as ExtractColumns gives them, perhaps with a delay taken out), with
// picture.plot and picture.scale already set (they give the frequency axis
// the autoscale looks at). False with a message when there are more curves
// than distinct styles. A right-hand axis carries the impedances when dB
// and ohms are drawn together, or the directivity indices of the spin
// layout.
bool FillPlotContents(const Design& system, const FunctionChoice& choice,
                      const std::vector<ResultColumn>& columns,
                      const PlotChoices& choices, PlotPicture& picture,
                      std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_PLOT_CONTENTS_H_
