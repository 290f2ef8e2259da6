// One plot panel's frame: border, ticks on both vertical axes and on the
// frequency axis, grid lines, tick labels with decimal prefixes, the
// frequency caption and the program-name mark. Drawn in device coordinates
// through world 1 and window 1 (the whole screen), which the caller has set
// up. Frequencies in Hz.
#ifndef ZEPHON_PLOT_PANEL_FRAME_H_
#define ZEPHON_PLOT_PANEL_FRAME_H_

#include <string>

#include "base/settings.h"
#include "plot/plot_layout.h"
#include "plot/world_layer.h"

namespace zephon {

// Panel kinds: 0 sound pressure and 1 its phase, 2 impedance and 3 its
// phase; 0 and 2 are drawn on the upper panel, 1 and 3 on the lower.
inline constexpr int kSoundPressurePanel = 0;
inline constexpr int kSoundPressurePhasePanel = 1;
inline constexpr int kImpedancePanel = 2;
inline constexpr int kImpedancePhasePanel = 3;

struct FrameSettings {
  const PlotLayout& layout;
  const PlotSettings& plot;
  const std::string& scale;        // "LOG" or "LIN"
  const std::string& programName;  // the mark in the upper panel's corner
};

void DrawPanelFrame(WorldLayer& layer, const FrameSettings& frame, int kind,
                    float axisMin, float axisMax);

// A frequency tick label in code-page-437 codes: x scaled into its decimal
// prefix range (micro, m, none, K, M), formatted with width and decimals,
// leading blanks removed, the prefix appended (1000 -> "1K", 0.5 -> "500m").
std::string LabelText(double x, int width, int decimals);

}  // namespace zephon

#endif  // ZEPHON_PLOT_PANEL_FRAME_H_
