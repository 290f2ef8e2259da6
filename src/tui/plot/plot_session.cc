/*
 * Prepares the drawing layer for a plot by giving it a full-screen window and two panel windows.
 */
#include "tui/plot/plot_session.h"

namespace zephon {

void SetUpPlotWorlds(WorldLayer& layer, const PlotLayout& layout) {
  GraphicsDevice& device = layer.Device();
  layer.table.deviceMode = false;
  layer.table.clippingOn = true;
  layer.table.drawColour = device.Colour();
  const float maxX = static_cast<float>(device.MaxX());
  const float maxY = static_cast<float>(device.MaxY());
  layer.DefineWorld(1, 0, 0, maxX, maxY);
  layer.DefineWindow(1, 0, 0, device.MaxX(), device.MaxY());
  const PanelRect& upper = layout.panels[1];
  const PanelRect& lower = layout.panels[2];
  layer.DefineWindow(2, upper.left, upper.top, upper.right, upper.bottom);
  layer.DefineWindow(3, lower.left, lower.top, lower.right, lower.bottom);
  layer.FlipWorldY(1);
  // SelectWindow computes the mapping, so the flip and SelectWorld come first: y1 = MaxY and y2 =
  // 0 then give scaleY 1 and offsetY 0.
  layer.SelectWorld(1);
  layer.SelectWindow(1);
}

}  // namespace zephon
