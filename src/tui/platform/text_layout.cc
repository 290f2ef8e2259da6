/*
 * Maps recorded device pixels to terminal cells and dots, and settles once, at construction, the
 * cell in which each living text starts. The constructor first measures the groups, then walks the
 * record in order, placing an ungrouped text by itself and a whole group when its first text comes
 * up. Each placement marks its cells in one shared grid, which later placements search for the
 * nearest free row. Afterwards the object is only read, and the dot queries use the group rows
 * found by then, so a group's shapes follow its texts.
 */
#include "tui/platform/text_layout.h"

#include <algorithm>
#include <cmath>

#include "tui/platform/graphics_device.h"

namespace zephon {
namespace {

using Kind = DrawingItem::Kind;

// The text font's line, in device pixels: the pitch a group keeps.
constexpr int kGlyphHeight = GraphicsDevice::TextHeight("");

// Rounds down for a negative a as well, where C++ division rounds towards zero: with b = 8, -1 and
// -8 give -1, and -9 gives -2. Plain division would put a pixel just above a group's top into the
// group's own first row.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

PixelBox ItemBox(const DrawingItem& item) {
  switch (item.kind) {
    case Kind::kText: {
      const int width = GraphicsDevice::TextWidth(item.codes);
      const int height = GraphicsDevice::TextHeight(item.codes);
      const TextOrigin origin =
          PlaceText(item.x1, item.y1, width, height, item.hJustify, item.vJustify);
      // Corners are inclusive, hence the -1: a width of 40 from left 300 ends at 339.
      return {origin.left, origin.top, origin.left + width - 1, origin.top + height - 1};
    }
    case Kind::kMarker:
      return {item.x1, item.y1, item.x1, item.y1};
    case Kind::kLine:
    case Kind::kClear:
      break;
  }
  // Sorted, so a line recorded from right to left or upwards still gives a proper box.
  return {std::min(item.x1, item.x2), std::min(item.y1, item.y2),
          std::max(item.x1, item.x2), std::max(item.y1, item.y2)};
}

InkSpan Ink(const std::string& codes) {
  const size_t first = codes.find_first_not_of(' ');
  // An empty or all-blank text has length 0 and reserves no cell.
  if (first == std::string::npos) return {};
  const size_t last = codes.find_last_not_of(' ');
  return {static_cast<int>(first), static_cast<int>(last - first + 1)};
}

TextLayout::TextLayout(const std::vector<DrawingItem>& items,
                       const std::vector<bool>& alive, int deviceWidth, int deviceHeight,
                       int columns, int rows)
    : items_(items),
      alive_(alive),
      width_(std::max(deviceWidth, 1)),
      height_(std::max(deviceHeight, 1)),
      columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      occupied_(static_cast<size_t>(columns_) * rows_, false) {
  // Must run before the walk, which asks groups_ what belongs to a group, and before PlaceGroup,
  // which needs the row offsets.
  FindGroups();
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawingItem& item = items_[i];
    if (!alive_[i]) continue;
    if (const auto found = groups_.find(item.group);
        item.group != 0 && found != groups_.end()) {
      // The group's other items are settled together with this text, so the walk passes over them.
      if (found->second.firstText == static_cast<int>(i)) PlaceGroup(item.group);
    } else if (item.kind == Kind::kText) {
      PlaceText(i);
    }
  }
}

// Measures from the pixel's centre, two dots to a cell: with 640 pixels on 80 columns, x = 639
// gives floor(639.5 * 160 / 640) = 159, the last dot. Pixels off the device are drawn to its edge.
int TextLayout::DotX(int x) const {
  const int dots = 2 * columns_;
  return std::clamp(static_cast<int>(std::floor((x + 0.5) * dots / width_)), 0, dots - 1);
}

int TextLayout::ProportionalDotY(int y) const {
  const int dots = 4 * rows_;
  return std::clamp(static_cast<int>(std::floor((y + 0.5) * dots / height_)), 0,
                    dots - 1);
}

int TextLayout::CellRowOf(int y) const {
  return std::clamp(static_cast<int>(std::floor((y + 0.5) * rows_ / height_)), 0,
                    rows_ - 1);
}

// A device row inside a group: one terminal row per text line.
int TextLayout::GroupOffset(const GroupPlace& g, int y) const {
  return FloorDiv(y - g.top, kGlyphHeight);
}

const TextLayout::GroupPlace* TextLayout::PlacedGroup(int group) const {
  const auto found = groups_.find(group);
  if (group == 0 || found == groups_.end() || found->second.firstText < 0) return nullptr;
  return &found->second;
}

int TextLayout::DotY(int y, int group) const {
  const GroupPlace* g = PlacedGroup(group);
  if (g == nullptr) return ProportionalDotY(y);
  // The line's pixel rows spread over the cell's four dot rows.
  const int offset = GroupOffset(*g, y);
  // Stays 0 to 7 with 8-pixel lines, even above the top, because the offset rounds down. With top
  // 100 and row 5, y = 111 has offset 1 and within 3, so dot row 4 * 6 + 1 = 25; y = 99 has offset
  // -1 and within 7, so 4 * 4 + 3 = 19.
  const int within = (y - g->top) - offset * kGlyphHeight;
  return std::clamp(4 * (g->row + offset) + within * 4 / kGlyphHeight, 0, 4 * rows_ - 1);
}

std::pair<int, int> TextLayout::ClearedDotRows(const DrawingItem& box) const {
  const GroupPlace* g = PlacedGroup(box.group);
  if (g == nullptr) return {ProportionalDotY(box.y1), ProportionalDotY(box.y2)};
  // Limited to the group's text rows, so a box slightly larger than its texts does not wipe the
  // neighbouring rows. Whole cells are cleared: with row 5, offsets 0 to 1 give dot rows 20 to 27.
  // Unlike ItemBox this does not sort, so y1 must not lie below y2.
  const int first = std::clamp(GroupOffset(*g, box.y1), g->minText, g->maxText);
  const int last = std::clamp(GroupOffset(*g, box.y2), g->minText, g->maxText);
  return {4 * (g->row + first), 4 * (g->row + last) + 3};
}

// Two passes, because the offsets count from the topmost text and that is known only when every
// item has been seen. A group without a living text gets no entry, and its shapes are mapped like
// ungrouped ones.
void TextLayout::FindGroups() {
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawingItem& item = items_[i];
    if (item.group == 0 || item.kind != Kind::kText || !alive_[i]) continue;
    GroupPlace& g = groups_[item.group];
    const int top = ItemBox(item).top;
    if (g.firstText < 0 || top < g.top) g.top = top;
    if (g.firstText < 0) g.firstText = static_cast<int>(i);
  }
  for (auto& [number, g] : groups_) {
    // The topmost text has offset 0, so each range includes 0 and its minimum never exceeds its
    // maximum, as the clamps in ClearedDotRows require.
    g.minText = g.maxText = g.minAll = g.maxAll = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (item.group != number || !alive_[i] || item.kind == Kind::kClear) continue;
      const PixelBox box = ItemBox(item);
      const int low = GroupOffset(g, box.top);
      // A text takes the one row its top falls in, even when its pixels reach into the next; a
      // shape takes each row it touches.
      const int high = item.kind == Kind::kText ? low : GroupOffset(g, box.bottom);
      g.minAll = std::min(g.minAll, low);
      g.maxAll = std::max(g.maxAll, high);
      if (item.kind == Kind::kText) {
        g.minText = std::min(g.minText, low);
        g.maxText = std::max(g.maxText, low);
      }
    }
  }
}

// The first column of a text of `length` cells: the cell nearest the point
// its justification names, kept on the screen.
int TextLayout::TextColumn(const DrawingItem& text, int length) const {
  const PixelBox box = ItemBox(text);
  const double scale = static_cast<double>(columns_) / width_;
  int column = 0;
  switch (text.hJustify) {
    case HorizontalJustify::kLeft:
      column = static_cast<int>(std::lround(box.left * scale));
      break;
    case HorizontalJustify::kCentre:
      // Half the length is taken off the middle: with 640 pixels on 120 columns, a box from 300 to
      // 339 has its middle at 320 * 0.1875 = 60, and 5 characters start at 57.5, rounded to 58.
      column = static_cast<int>(
          std::lround((box.left + box.right + 1) / 2.0 * scale - length / 2.0));
      break;
    case HorizontalJustify::kRight:
      column = static_cast<int>(std::lround((box.right + 1) * scale)) - length;
      break;
  }
  // A text longer than the screen starts in column 0 and loses its end; the inner max also keeps
  // the clamp's bounds in order.
  return std::clamp(column, 0, std::max(0, columns_ - length));
}

// Free: the cells and one cell either side of them, which keeps a blank
// between two texts of a row.
bool TextLayout::Free(int column, int row, int length) const {
  if (row < 0 || row >= rows_) return false;
  for (int c = std::max(column - 1, 0); c < std::min(column + length + 1, columns_);
       ++c) {
    if (occupied_[static_cast<size_t>(row) * columns_ + c]) return false;
  }
  return true;
}

// Marks the cells without the blank beside them, since Free already looks one cell further. After
// cells 10 to 12 are taken, the next text in that row can start at 14.
void TextLayout::Occupy(int column, int row, int length) {
  if (row < 0 || row >= rows_) return;
  for (int c = std::max(column, 0); c < std::min(column + length, columns_); ++c)
    occupied_[static_cast<size_t>(row) * columns_ + c] = true;
}

// Rows are offsets from the group's row, so the spans hold for whatever row is tried. A text's
// span covers its ink only.
std::vector<TextLayout::Span> TextLayout::GroupSpans(int number,
                                                     const GroupPlace& g) const {
  std::vector<Span> spans;
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawingItem& item = items_[i];
    if (item.group != number || !alive_[i] || item.kind == Kind::kClear) continue;
    const PixelBox box = ItemBox(item);
    if (item.kind == Kind::kText) {
      const InkSpan ink = Ink(item.codes);
      spans.push_back({TextColumn(item, static_cast<int>(item.codes.size())) + ink.first,
                       GroupOffset(g, box.top), ink.length, static_cast<int>(i)});
    } else {
      // Two dots make a cell. A shape reserves its whole bounding box, one span for each row, so a
      // slanted line also keeps the corners it does not touch.
      const int left = DotX(box.left) / 2, right = DotX(box.right) / 2;
      for (int off = GroupOffset(g, box.top); off <= GroupOffset(g, box.bottom); ++off)
        spans.push_back({left, off, right - left + 1, -1});
    }
  }
  return spans;
}

// The nearest shift (0, 1, -1, 2, -2, ...) at which `fits` holds.
template <typename Fits>
int TextLayout::NearestShift(Fits fits) const {
  for (int distance = 0; distance <= rows_; ++distance) {
    if (fits(distance)) return distance;
    if (distance > 0 && fits(-distance)) return -distance;
  }
  // Nothing fits, so the text or group stays where it was wanted and overlaps rather than
  // vanishing.
  return 0;
}

void TextLayout::PlaceGroup(int number) {
  GroupPlace& g = groups_[number];
  // The middle of the line chooses the row, which keeps a line straddling two rows in the one
  // holding its centre.
  int base = CellRowOf(g.top + kGlyphHeight / 2);
  base = std::min(base, rows_ - 1 - g.maxAll);
  // Applied after the lower limit, so a group taller than the screen keeps its top and runs off
  // the bottom.
  base = std::max(base, -g.minAll);
  // The spans relative to the group's row; a shift moves them as a whole.
  const std::vector<Span> spans = GroupSpans(number, g);
  const auto fits = [&](int shift) {
    const int b = base + shift;
    if (b + g.minAll < 0 || b + g.maxAll >= rows_) return false;
    for (const Span& span : spans) {
      // Tested against earlier placements only: the group's own cells are marked after the search,
      // so its items cannot block each other.
      if (!Free(span.column, span.row + b, span.length)) return false;
    }
    return true;
  };
  g.row = base + NearestShift(fits);
  for (const Span& span : spans) {
    const int row = span.row + g.row;
    if (span.item >= 0) {
      const DrawingItem& text = items_[static_cast<size_t>(span.item)];
      // The span began at the ink, so the leading blanks are taken off again to give the first
      // character's cell.
      texts_.push_back(
          {static_cast<size_t>(span.item), span.column - Ink(text.codes).first, row});
    }
    Occupy(span.column, row, span.length);
  }
}

void TextLayout::PlaceText(size_t index) {
  const DrawingItem& text = items_[index];
  const int column = TextColumn(text, static_cast<int>(text.codes.size()));
  const InkSpan ink = Ink(text.codes);
  const int row = CellRowOf(ItemBox(text).top + kGlyphHeight / 2);
  const int shift =
      NearestShift([&](int s) { return Free(column + ink.first, row + s, ink.length); });
  const int placed = std::clamp(row + shift, 0, rows_ - 1);
  // The column counts leading blanks while the search and the marking use the ink: "  ab" at
  // column 10 is recorded at 10 but takes cells 12 and 13.
  texts_.push_back({index, column, placed});
  Occupy(column + ink.first, placed, ink.length);
}

}  // namespace zephon
