/*
 * Stores one colour byte per dot in a single row-major array and reads blocks of 2 x 4 dots back
 * as terminal characters and colours. Lines and grid lines set their dots through SetDot, which
 * clips them, so their ends may lie off the canvas. Nothing is cached between drawing and reading,
 * so the two may alternate in any order.
 */
#include "tui/platform/braille_canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tui/platform/line_points.h"

namespace zephon {
namespace {

// The bit of each dot of a cell, by row (0..3) and column (0..1): the
// Braille dots 1, 2, 3, 7 run down the left column, 4, 5, 6, 8 the right.
constexpr uint8_t kDotBits[4][2] = {
    {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

// dots_ takes its size from columns_ and rows_, so these must stay declared before it in the
// class. A negative size becomes 0 and gives an empty canvas.
BrailleCanvas::BrailleCanvas(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      dots_(static_cast<size_t>(DotWidth()) * DotHeight(), 0) {}

void BrailleCanvas::SetDot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= DotWidth() || y >= DotHeight()) return;
  dots_[static_cast<size_t>(y) * DotWidth() + x] = static_cast<uint8_t>(colour);
}

void BrailleCanvas::ClearDots(int left, int top, int right, int bottom) {
  for (int y = std::max(top, 0); y <= std::min(bottom, DotHeight() - 1); ++y) {
    for (int x = std::max(left, 0); x <= std::min(right, DotWidth() - 1); ++x)
      SetDot(x, y, 0);
  }
}

int BrailleCanvas::Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern,
                        int phase, bool skipFirst) {
  bool first = true;
  ForEachLinePoint(x1, y1, x2, y2, [&](int x, int y) {
    if (first && skipFirst) {
      first = false;
      return;
    }
    first = false;
    // Gaps count as steps too: 0xCCCC from phase 0 sets two dots, then skips two. phase must come
    // in as 0 to 15 to pick one of the 16 bits.
    if ((pattern >> (15 - phase)) & 1) SetDot(x, y, colour);
    phase = (phase + 1) % 16;
  });
  return phase;
}

void BrailleCanvas::GridLine(int x1, int y1, int x2, int y2, int colour) {
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      if (y % 4 == 1) SetDot(x1, y, colour);
    }
  } else if (y1 == y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      if (x % 2 == 0) SetDot(x, y1, colour);
    }
  }
}

char32_t BrailleCanvas::CellCharacter(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
  int bits = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) {
      if (Dot(2 * column + c, 4 * row + r) != 0) bits |= kDotBits[r][c];
    }
  }
  // Dots at the top left and bottom right give 0x01 | 0x80 = 0x81, so U+2881.
  return bits == 0 ? 0 : static_cast<char32_t>(0x2800 + bits);
}

int BrailleCanvas::CellColour(int column, int row, int frameColour,
                              int gridColour) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
  std::array<int, 256> counts{};
  bool any = false;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int colour = Dot(2 * column + c, 4 * row + r);
      if (colour != 0) {
        ++counts[colour];
        any = true;
      }
    }
  }
  if (!any) return 0;
  int best = 0;
  for (int colour = 1; colour < 256; ++colour) {
    // counts[0] stays 0, so the first colour found beats the starting best. On a tie the lower
    // index wins: three dots each of 2 and 5 give 2.
    if (colour != frameColour && colour != gridColour && counts[colour] > counts[best])
      best = colour;
  }
  if (best != 0) return best;
  return counts[frameColour] > 0 ? frameColour : gridColour;
}

}  // namespace zephon
