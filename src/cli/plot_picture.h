// The plot as a picture file, drawn by cairo with anti-aliasing: the
// graphics screen's plot (its 640 x 480 layout, frames, ticks, grid, labels,
// legend and curves) scaled to the picture's size, as PNG, SVG or PDF, with
// axis titles, the design's title and, when dB and ohms are drawn together,
// the impedance on a right-hand axis. White with dark lines, or the
// screen's colours on black.
//
// This is the picture plug-in's contract. The drawing lives in a shared
// module of its own (zephon-plot.so, beside the program) so that only the
// commands that draw load cairo and the libraries under it; the program
// loads it with picture_plugin.h. Everything a picture needs is in the
// plain data below, already scaled and styled, and the two sides are built
// together from these sources. Frequencies in Hz; sizes in pixels (points
// for SVG and PDF).
#ifndef ZEPHON_CLI_PLOT_PICTURE_H_
#define ZEPHON_CLI_PLOT_PICTURE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/settings.h"
#include "tui/plot/plot_layout.h"

namespace zephon {

enum class PictureFormat { Png, Svg, Pdf };

// An axis of a panel: its kind (the panel kinds of tui/plot/panel_frame.h)
// and its limits.
struct PictureAxis {
  int kind = 0;
  float min = 0, max = 1;
};

struct PictureCurve {
  std::vector<double> frequencies;
  std::vector<float> values;          // on the upper panel
  std::vector<float> phases;          // on the lower panel
  bool experimental = false;          // markers instead of a line
  bool rightAxis = false;             // the upper panel's right-hand axis
  bool band = false;                  // the band is shaded in its colour
  int style = 1;                      // 1 to kPictureStyles, one per curve
  uint16_t dashes = 0xFFFF;           // the line's 16-bit pattern
  std::string legend1, legend2;       // UTF-8, whole
};

// Curves have distinct styles: a colour and a line pattern each.
inline constexpr int kPictureStyles = 8;

// A band shaded on the upper panel against its left-hand axis, under the
// curves: the parts' tolerance band of the total sound pressure.
struct PictureBand {
  std::vector<double> frequencies;
  std::vector<float> low, high;
};

struct PlotPicture {
  PictureFormat format = PictureFormat::Png;
  int width = 960, height = 720;
  bool dark = false;           // the screen's look: light lines on black
  std::string title;           // UTF-8; "" for none
  PlotSettings plot;           // ticks, grid, labels and the frequency axis
  std::string scale = "LOG";   // "LOG" or "LIN"
  PictureAxis magnitude;       // the upper panel's left-hand axis
  std::optional<PictureAxis> rightMagnitude;
  std::string rightTitle;  // the right-hand axis's title; "" for its kind's
  PictureAxis phase;
  std::vector<PictureCurve> curves;
  std::optional<PictureBand> band;
};

// The module's one entry, looked up by kPicturePluginEntry: the picture's
// bytes in *bytes and 0, or 1 with *error set when cairo fails.
extern "C" int ZephonDrawPlotPicture(const PlotPicture* picture, std::string* bytes,
                                     std::string* error);
inline constexpr char kPicturePluginEntry[] = "ZephonDrawPlotPicture";
inline constexpr char kPicturePluginFile[] = "zephon-plot.so";

}  // namespace zephon

#endif  // ZEPHON_CLI_PLOT_PICTURE_H_
