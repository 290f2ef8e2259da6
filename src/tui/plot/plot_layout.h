// The panel layout of a plot screen by its resolution: the magnitude panel
// above, the phase panel below, and the tick lengths, in device pixels.
#ifndef ZEPHON_PLOT_PLOT_LAYOUT_H_
#define ZEPHON_PLOT_PLOT_LAYOUT_H_

#include <array>
#include <optional>

namespace zephon {

struct PanelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct PlotLayout {
  std::array<PanelRect, 3> panels{};   // 1 = magnitude (upper), 2 = phase (lower)
  int minorTickX = 3, majorTickX = 5;  // horizontal ticks on the vertical axes
  int minorTickY = 0, majorTickY = 0;  // vertical ticks on the frequency axis
  std::array<int, 9> curveColours{};   // 1-based
};

// The curve colours of the 16-colour modes and the line patterns (style
// numbers of the world layer) of curves 1 to 8; slot 0 unused.
inline constexpr std::array<int, 9> kColourCurves = {0, 10, 14, 11, 12, 9, 3, 13, 1};
inline constexpr std::array<int, 9> kCurvePatterns = {0, 0, 3, 1, 2, 4, 5, 6, 7};

inline constexpr char kUnknownResolutionMessage[] = "Graphics error: unknown resolution.";

// The layout for a screen of width x height pixels; none for a resolution
// the plots do not know. The curve colours are left for the caller.
std::optional<PlotLayout> LayoutForResolution(int width, int height);

}  // namespace zephon

#endif  // ZEPHON_PLOT_PLOT_LAYOUT_H_
