/*
 * Finds the panel rectangles and frequency-axis tick lengths for a screen by an exact match of
 * width and height. Nothing is scaled, so 640 x 401 gets nullopt although 640 x 400 is listed.
 */
#include "tui/plot/plot_layout.h"

namespace zephon {
namespace {

struct LayoutRow {
  int width, height;
  PanelRect upper, lower;
  int minorTickY, majorTickY;
};

constexpr LayoutRow kLayouts[] = {
    {640, 200, {184, 4, 631, 104}, {184, 123, 631, 195}, 2, 3},
    {640, 350, {184, 7, 631, 207}, {184, 231, 631, 339}, 3, 5},
    {640, 400, {184, 10, 631, 210}, {184, 234, 631, 378}, 3, 5},
    {640, 480, {184, 8, 631, 258}, {184, 282, 631, 462}, 3, 5},
    {720, 348, {184, 7, 711, 207}, {184, 231, 711, 339}, 3, 5},
    {720, 350, {184, 7, 711, 207}, {184, 231, 711, 339}, 3, 5},
};

}  // namespace

std::optional<PlotLayout> LayoutForResolution(int width, int height) {
  for (const auto& row : kLayouts) {
    if (row.width != width || row.height != height) continue;
    PlotLayout layout;
    // Panels count from 1, so panels[0] keeps its all-zero rectangle.
    layout.panels[1] = row.upper;
    layout.panels[2] = row.lower;
    layout.minorTickY = row.minorTickY;
    layout.majorTickY = row.majorTickY;
    return layout;
  }
  return std::nullopt;
}

}  // namespace zephon
