// What one plot command keeps while it runs: the layout and curve colours
// chosen when graphics start, the drawing layer, and the counters of the
// curves on the current screen.
#ifndef ZEPHON_PLOT_PLOT_SESSION_H_
#define ZEPHON_PLOT_PLOT_SESSION_H_

#include <cstdint>

#include "tui/platform/graphics_device.h"
#include "tui/plot/plot_layout.h"
#include "tui/plot/world_layer.h"

namespace zephon {

struct PlotSession {
  explicit PlotSession(GraphicsDevice& device) : layer(device) {}

  PlotLayout layout;
  WorldLayer layer;
  int modeInUse = 0;
  bool impedancePlot = false;
  int16_t curveCount = 0;
  int16_t experimentalCount = 0;
};

// World 1 and window 1 the whole screen (world 1 flipped, so that it is
// device coordinates), window 2 the upper panel, window 3 the lower; clipping
// on, device mode off, drawColour the device's current colour; world 1 and
// window 1 selected.
void SetUpPlotWorlds(WorldLayer& layer, const PlotLayout& layout);

}  // namespace zephon

#endif  // ZEPHON_PLOT_PLOT_SESSION_H_
