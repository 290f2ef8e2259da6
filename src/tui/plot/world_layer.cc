/*
 * Maps world coordinates to pixels, clips them to the current window and draws points, markers and
 * patterned lines. All methods share the state in table: worlds and windows are defined first,
 * then a world is selected and after it a window, because only SelectWindow computes the scales
 * and offsets. PatternLine then maps both ends, clips the segment and passes it to StepLine, which
 * sets the pixels. Patterned lines, point rows and markers are also recorded with the device as
 * whole shapes, beside their pixels.
 */
#include "tui/plot/world_layer.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace zephon {
namespace {

constexpr std::array<uint16_t, 8> kPatterns = {0xFFFF, 0xCCCC, 0xFF3C, 0xF8F8,
                                               0xE4E4, 0xEEEE, 0x8888, 0x7575};

// Nearest integer, halves away from zero; values far off the screen (and
// values that are not numbers) are held at a distance that still clips away.
int Nearest(double v) {
  constexpr double kFar = 1.0e6;
  // Written as a negated comparison so that NaN, which fails every comparison, is caught here and
  // becomes -1000000 instead of reaching lround.
  if (!(v > -kFar)) return static_cast<int>(-kFar);
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(std::lround(v));
}

// -1 below the range, 1 above it, 0 inside with both edges included.
int Code(int v, int low, int high) { return v < low ? -1 : (v > high ? 1 : 0); }

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

uint16_t LinePattern(uint16_t style) { return style <= 7 ? kPatterns[style] : style; }

void WorldLayer::DefineWorld(int i, float x1, float y1, float x2, float y2) {
  // Equal coordinates would make SelectWindow divide by zero. x1 > x2 or y1 > y2 is accepted and
  // mirrors the axis.
  if (i < 1 || i > kMaxWorlds || x1 == x2 || y1 == y2) return;
  table.worlds[i] = WorldRect{x1, y1, x2, y2};
  // worldCount is the highest number defined: defining only world 3 also lets worlds 1 and 2 be
  // selected, with their default 0 to 1 range.
  if (i > table.worldCount) table.worldCount = i;
}

void WorldLayer::FlipWorldY(int i) {
  if (i < 1 || i > table.worldCount) return;
  // Scales and offsets stay as they were until the next SelectWindow.
  std::swap(table.worlds[i].y1, table.worlds[i].y2);
}

void WorldLayer::SelectWorld(int i) {
  if (i < 1 || i > table.worldCount) return;
  table.currentWorld = i;
}

void WorldLayer::DefineWindow(int i, int left, int top, int right, int bottom) {
  if (i < 1 || i > kMaxWorlds || left > right || top > bottom || left < 0 || top < 0 ||
      right > device_.MaxX() || bottom > device_.MaxY()) {
    return;
  }
  table.windows[i] =
      WindowRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                 static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
  if (i > table.windowCount) table.windowCount = i;
}

void WorldLayer::SelectWindow(int i) {
  if (i < 1 || i > table.windowCount) return;
  table.currentWindow = i;
  const WindowRect& w = table.windows[i];
  table.clipLeft = w.left;
  table.clipRight = w.right;
  table.clipTop = w.top;
  table.clipBottom = w.bottom;
  // With no world selected only the clip rectangle changes, and the previous mapping stays.
  if (table.currentWorld == 0) return;
  const WorldRect& r = table.worlds[table.currentWorld];
  const double scaleX = (w.right - w.left) / (static_cast<double>(r.x2) - r.x1);
  // Pixel rows grow downwards, so scaleY is negative for y1 < y2. World y from 0 to 50 in rows 10
  // to 210 gives scaleY -4 and offsetY 210, and y = 25 lands on row 110.
  const double scaleY = (w.top - w.bottom) / (static_cast<double>(r.y2) - r.y1);
  table.scaleX = scaleX;
  table.scaleY = scaleY;
  table.offsetX = w.left - r.x1 * scaleX;
  table.offsetY = w.bottom - r.y1 * scaleY;
}

int WorldLayer::WorldToX(double x) const {
  return Nearest(table.scaleX * x + table.offsetX);
}

int WorldLayer::WorldToY(double y) const {
  return Nearest(table.scaleY * y + table.offsetY);
}

bool WorldLayer::ClipSegment(int& x1, int& y1, int& x2, int& y2) const {
  if (!table.clippingOn) return true;
  const int left = table.clipLeft, right = table.clipRight;
  const int top = table.clipTop, bottom = table.clipBottom;
  int cx1 = Code(x1, left, right), cx2 = Code(x2, left, right);
  int cy1 = Code(y1, top, bottom), cy2 = Code(y2, top, bottom);
  if (cx1 == 0 && cx2 == 0 && cy1 == 0 && cy2 == 0) return true;
  // Both ends beyond the same edge: nothing of it is inside. (Cutting such a
  // segment at that edge would leave a stray point on the border.)
  if ((cx1 != 0 && cx1 == cx2) || (cy1 != 0 && cy1 == cy2)) return false;
  const auto bound = [](int code, int low, int high) { return code < 0 ? low : high; };
  if (x1 != x2) {
    if (cx1 != 0) {
      const int h = bound(cx1, left, right);
      y1 = y1 + Trunc(static_cast<double>(y2 - y1) / (x2 - x1) * (h - x1));
      x1 = h;
    }
    if (cx2 != 0 && x1 != x2) {
      const int h = bound(cx2, left, right);
      y2 = y1 + Trunc(static_cast<double>(y2 - y1) / (x2 - x1) * (h - x1));
      x2 = h;
    }
    // Cutting at the left or right edge moved the y values, so their codes are taken again before
    // the cut at top and bottom.
    cy1 = Code(y1, top, bottom);
    cy2 = Code(y2, top, bottom);
  }
  if (y1 != y2) {
    if (cy1 != 0) {
      const int m = bound(cy1, top, bottom);
      x1 = x1 + Trunc(static_cast<double>(x2 - x1) / (y2 - y1) * (m - y1));
      y1 = m;
    }
    if (cy2 != 0 && y1 != y2) {
      const int m = bound(cy2, top, bottom);
      x2 = x1 + Trunc(static_cast<double>(x2 - x1) / (y2 - y1) * (m - y1));
      y2 = m;
    }
  }
  // A segment can pass outside a corner. In a rectangle from 0 to 100 both ways, (-50, 60) to (50,
  // 160) is cut first to (0, 110), then both ends become (-10, 100), which is rejected here.
  return Code(x1, left, right) == 0 && Code(x2, left, right) == 0 &&
         Code(y1, top, bottom) == 0 && Code(y2, top, bottom) == 0;
}

void WorldLayer::PlotPoint(int x, int y) {
  // Tests the clip rectangle whether or not clippingOn is set; that flag governs ClipSegment only.
  if (x < table.clipLeft || x > table.clipRight || y < table.clipTop ||
      y > table.clipBottom) {
    return;
  }
  device_.PutPixel(x, y, table.drawColour);
}

void WorldLayer::SetPixel(int x, int y) { device_.PutPixel(x, y, table.drawColour); }

void WorldLayer::PlotPointRow(int x, int y, int spacing, int count) {
  if (count < 1) return;
  for (int j = 1; j <= count; ++j) PlotPoint(x + spacing * j, y);
  // The row is recorded as a single line: x = 184, spacing 8 and count 3 give points at 192, 200
  // and 208, recorded from 192 to 208.
  device_.RecordShape(LineItem(x + spacing, y, x + spacing * count, y,
                               device_.ColourIndex(table.drawColour),
                               SpacedPointsPattern(spacing)));
}

void WorldLayer::PlotMarker(int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) PlotPoint(x + dx, y + dy);
  }
  // A marker centred just outside the clip rectangle may still leave pixels inside, but is not
  // recorded as a shape.
  if (x < table.clipLeft || x > table.clipRight || y < table.clipTop ||
      y > table.clipBottom) {
    return;
  }
  device_.RecordShape(MarkerItem(x, y, device_.ColourIndex(table.drawColour)));
}

void WorldLayer::ClippedLine(int x1, int y1, int x2, int y2) {
  if (ClipSegment(x1, y1, x2, y2)) device_.Line(x1, y1, x2, y2);
}

void WorldLayer::SetLineStyle(uint16_t n) {
  table.lineStyle = n;
  table.pattern = LinePattern(n);
  // Each call restarts the pattern, so a polyline sets its style once, before its first segment.
  table.patternPosition = 15;
}

void WorldLayer::PatternLine(double x1, double y1, double x2, double y2) {
  if (table.deviceMode) {
    StepLine(Nearest(x1), Nearest(y1), Nearest(x2), Nearest(y2));
    return;
  }
  int dx1 = WorldToX(x1), dy1 = WorldToY(y1), dx2 = WorldToX(x2), dy2 = WorldToY(y2);
  if (ClipSegment(dx1, dy1, dx2, dy2)) StepLine(dx1, dy1, dx2, dy2);
}

void WorldLayer::StepLine(int x1, int y1, int x2, int y2) {
  device_.RecordShape(LineItem(x1, y1, x2, y2, device_.ColourIndex(table.drawColour),
                               table.lineStyle == 0 ? kSolidPattern : table.pattern));
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  // f decides the axis of the next step: negative moves in y, otherwise in x. A vertical line
  // starts at -1 and stays there, as dx is 0. From (0, 0) to (2, 1) the pixels are (0, 0), (1, 0)
  // and (1, 1), and the end is left for the next segment.
  long f = dx == 0 ? -1 : 0;
  int x = x1, y = y1;
  // Each step moves one pixel along one axis: dx + dy steps reach the end.
  for (int steps = 0; (x != x2 || y != y2) && steps < dx + dy; ++steps) {
    if (table.lineStyle == 0) {
      SetPixel(x, y);
    } else {
      // The position lives in table and advances on unset pixels too, which carries the pattern
      // across segments.
      table.patternPosition = (table.patternPosition + 1) % 16;
      if ((table.pattern >> (15 - table.patternPosition)) & 1) SetPixel(x, y);
    }
    if (f < 0) {
      f += dx;
      y += sy;
    } else {
      f -= dy;
      x += sx;
    }
  }
}

void WorldLayer::DrawBorder() {
  if (table.currentWindow == 0) return;
  const WindowRect& w = table.windows[table.currentWindow];
  // The device keeps one line style; the caller's is put back afterwards.
  const LineStyle kept = device_.CurrentLineStyle();
  device_.SetLineStyle(LineStyle::kSolid);
  device_.Rectangle(w.left, w.top, w.right, w.bottom);
  device_.SetLineStyle(kept);
}

void WorldLayer::SetDrawColour(int colour) {
  // Both must change together: PutPixel is given table.drawColour, while the device's own Line and
  // Rectangle calls are not passed a colour.
  table.drawColour = colour;
  device_.SetColour(colour);
}

}  // namespace zephon
