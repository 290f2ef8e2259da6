// The world-coordinate drawing layer of the plots: up to four world
// rectangles mapped onto up to four device windows, clipping to the current
// window, points, and lines drawn pixel by pixel with a 16-bit pattern that
// runs on along a polyline.
//
// Device coordinates are pixels (x to the right, y downwards); a world's
// (x1, y1) maps to its window's left and bottom edges, (x2, y2) to its right
// and top edges.
#ifndef ZEPHON_PLOT_WORLD_LAYER_H_
#define ZEPHON_PLOT_WORLD_LAYER_H_

#include <array>
#include <cstdint>

#include "tui/platform/graphics_device.h"

namespace zephon {

inline constexpr int kMaxWorlds = 4;

struct WorldRect {
  float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

struct WindowRect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WorldTable {
  std::array<WorldRect, kMaxWorlds + 1> worlds{};    // 1-based
  std::array<WindowRect, kMaxWorlds + 1> windows{};  // 1-based
  int worldCount = 0;
  int windowCount = 0;
  int currentWorld = 0;
  int currentWindow = 0;
  int clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  double scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0;
  bool clippingOn = false;
  bool deviceMode = false;  // pattern lines in device coordinates, unclipped
  int drawColour = 1;
  uint16_t lineStyle = 0;
  uint16_t pattern = 0xFFFF;
  int patternPosition = 15;
};

// The 16-bit pattern of a line style 0..7 (most significant bit first); a
// larger style number is itself the pattern.
uint16_t LinePattern(uint16_t style);

class WorldLayer {
 public:
  explicit WorldLayer(GraphicsDevice& device) : device_(device) {}

  GraphicsDevice& Device() { return device_; }
  WorldTable table;

  // Ignored unless 1 <= i <= 4, x1 != x2 and y1 != y2.
  void DefineWorld(int i, float x1, float y1, float x2, float y2);
  void FlipWorldY(int i);
  // Ignored unless 1 <= i <= worldCount.
  void SelectWorld(int i);
  // Ignored unless 1 <= i <= 4, left <= right, top <= bottom and the
  // rectangle lies on the screen.
  void DefineWindow(int i, int left, int top, int right, int bottom);
  // Ignored unless 1 <= i <= windowCount; the window becomes the clip
  // rectangle and the mapping of the current world onto it is computed.
  void SelectWindow(int i);

  int WorldToX(double x) const;
  int WorldToY(double y) const;

  // Clips the device segment to the clip rectangle in place (when
  // clippingOn); false when nothing of it remains.
  bool ClipSegment(int& x1, int& y1, int& x2, int& y2) const;

  // One pixel in drawColour: PlotPoint only inside the clip rectangle (edges
  // included), SetPixel anywhere on the screen.
  void PlotPoint(int x, int y);
  void SetPixel(int x, int y);
  // Clips and draws with the device's own line in its current style.
  void ClippedLine(int x1, int y1, int x2, int y2);
  // PlotPoint at (x + spacing j, y) for j = 1..count: a dotted grid row.
  void PlotPointRow(int x, int y, int spacing, int count);
  // The 3 x 3 block of pixels centred on (x, y) that marks a measured point,
  // each pixel only inside the clip rectangle.
  void PlotMarker(int x, int y);

  // Loads style n's pattern and sets the position counter to 15, so that the
  // next pixel uses the pattern's most significant bit.
  void SetLineStyle(uint16_t n);
  // A segment in world coordinates (device coordinates in deviceMode),
  // mapped, clipped and drawn with the pixel stepper; the end point is not
  // set, and the pattern runs on into the next segment.
  void PatternLine(double x1, double y1, double x2, double y2);
  // The current window's rectangle in a solid line; the caller's device
  // line style is kept.
  void DrawBorder();

  // drawColour and the device colour together.
  void SetDrawColour(int colour);

 private:
  void StepLine(int x1, int y1, int x2, int y2);

  GraphicsDevice& device_;
};

}  // namespace zephon

#endif  // ZEPHON_PLOT_WORLD_LAYER_H_
