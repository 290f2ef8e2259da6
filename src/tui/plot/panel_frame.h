// One plot panel's frame: border, ticks on both vertical axes and on the
// frequency axis, grid lines, tick labels with decimal prefixes, the
// frequency caption and the program-name mark. Drawn in device coordinates
// through world 1 and window 1 (the whole screen), which the caller has set
// up. Frequencies in Hz.
#ifndef ZEPHON_PLOT_PANEL_FRAME_H_
#define ZEPHON_PLOT_PANEL_FRAME_H_

#include <array>
#include <cstddef>
#include <string>

#include "core/base/settings.h"
#include "tui/plot/plot_layout.h"
#include "tui/plot/world_layer.h"

namespace zephon {

// Panel kinds: 0 sound pressure and 1 its phase, 2 impedance and 3 its
// phase; 0 and 2 are drawn on the upper panel, 1 and 3 on the lower.
inline constexpr int kSoundPressurePanel = 0;
inline constexpr int kSoundPressurePhasePanel = 1;
inline constexpr int kImpedancePanel = 2;
inline constexpr int kImpedancePhasePanel = 3;

// What a frame is drawn on, in the device coordinates of the layout: the
// graphics screen, or a picture file that scales them.
class FrameCanvas {
 public:
  virtual ~FrameCanvas() = default;
  virtual int MaxX() const = 0;
  // The panel's border; window is the panel's window of the world layer.
  virtual void Border(const PanelRect& panel, int window) = 0;
  // A line with both ends drawn, solid or in the library's dotted style.
  virtual void Line(int x1, int y1, int x2, int y2, bool dotted) = 0;
  // count dots on row y at x0 + step, x0 + 2 step, ...
  virtual void DotRow(int x0, int y, int step, int count) = 0;
  // Text in code-page-437 codes, placed by its justification at (x, y).
  virtual void Text(int x, int y, HorizontalJustify horizontal, VerticalJustify vertical,
                    const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int TextHeight(const std::string& text) const = 0;
  // Clears the box to the background (the mark's blank box).
  virtual void ClearBox(int left, int top, int right, int bottom) = 0;
  // The lines and dots drawn from here up to Grid(kNone) are grid lines of
  // that level; a canvas that draws the grid as it draws a tick ignores it.
  virtual void Grid(GridLevel) {}
};

struct FrameSettings {
  const PlotLayout& layout;
  const PlotSettings& plot;
  const std::string& scale;        // "LOG" or "LIN"
  const std::string& programName;  // the mark in the upper panel's corner
  // The caption between the panels, in code-page-437 codes.
  const char* frequencyCaption = "FREQUENCY (Hz)";
};

void DrawPanelFrame(WorldLayer& layer, const FrameSettings& frame, int kind,
                    float axisMin, float axisMax);
// The same frame on any canvas.
void DrawPanelFrame(FrameCanvas& canvas, const FrameSettings& frame, int kind,
                    float axisMin, float axisMax);

// A frequency tick label in code-page-437 codes: x scaled into its decimal
// prefix range (micro, m, none, K, M), formatted with width and decimals,
// leading blanks removed, the prefix appended (1000 -> "1K", 0.5 -> "500m").
std::string LabelText(double x, int width, int decimals);

}  // namespace zephon

#endif  // ZEPHON_PLOT_PANEL_FRAME_H_
