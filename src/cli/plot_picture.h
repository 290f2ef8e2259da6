// The plot as a picture file, drawn by cairo with anti-aliasing: the
// graphics screen's plot (its 640 x 480 layout, frames, ticks, grid, labels,
// legend and curves) scaled to the picture's size, as PNG, SVG or PDF by
// the file name's ending. Frequencies in Hz; sizes in pixels (points for
// SVG and PDF).
#ifndef ZEPHON_CLI_PLOT_PICTURE_H_
#define ZEPHON_CLI_PLOT_PICTURE_H_

#include <string>
#include <vector>

#include "cli/result_formats.h"
#include "core/base/settings.h"
#include "core/engine/design.h"

namespace zephon {

enum class PictureFormat { Png, Svg, Pdf };

// The format of a file name by its ending (any case); false for another one.
bool PictureFormatOf(const std::string& path, PictureFormat& format);

struct PictureRequest {
  PictureFormat format = PictureFormat::Png;
  int width = 960, height = 720;
  const PlotSettings* plot = nullptr;
  std::string scale;  // "LOG" or "LIN"
};

// The picture's bytes, or "" with error set when cairo fails. In an
// impedance plot (any impedance function chosen) only the impedance
// functions are drawn.
std::string DrawPlotPicture(const Design& system,
                            const std::vector<ResultColumn>& columns,
                            const PictureRequest& request, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_PLOT_PICTURE_H_
