// The points of a straight line between two grid points, both ends
// included, in order from the first (Bresenham's algorithm): the one way the
// frame buffer's lines and the text view's dotted lines are stepped.
#ifndef ZEPHON_PLATFORM_LINE_POINTS_H_
#define ZEPHON_PLATFORM_LINE_POINTS_H_

#include <cstdlib>

namespace zephon {

template <typename Visit>
void ForEachLinePoint(int x1, int y1, int x2, int y2, Visit visit) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    visit(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_LINE_POINTS_H_
