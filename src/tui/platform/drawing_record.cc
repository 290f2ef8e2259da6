/*
 * Builds the shapes of a drawing and places texts by their anchor. The marker, clear and text
 * builders start from LineItem and then change the kind, so both points, the colour and the
 * pattern are set in each item. Group and grid level keep their defaults, to be filled in by
 * whoever records the item.
 */
#include "tui/platform/drawing_record.h"

namespace zephon {

TextOrigin PlaceText(int x, int y, int width, int height, HorizontalJustify h,
                     VerticalJustify v) {
  TextOrigin origin{x, y};
  // For x = 100 and width 16, centring gives left 92; right justification gives 85, so that the
  // last column is 100 itself.
  if (h == HorizontalJustify::kCentre) origin.left = x - width / 2;
  if (h == HorizontalJustify::kRight) origin.left = x - width + 1;
  if (v == VerticalJustify::kCentre) origin.top = y - height / 2;
  if (v == VerticalJustify::kBottom) origin.top = y - height + 1;
  return origin;
}

DrawingItem LineItem(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  DrawingItem item;
  item.kind = DrawingItem::Kind::kLine;
  item.x1 = x1;
  item.y1 = y1;
  item.x2 = x2;
  item.y2 = y2;
  item.colour = colour;
  item.pattern = pattern;
  return item;
}

DrawingItem MarkerItem(int x, int y, int colour) {
  DrawingItem item = LineItem(x, y, x, y, colour, kSolidPattern);
  item.kind = DrawingItem::Kind::kMarker;
  return item;
}

DrawingItem ClearItem(int left, int top, int right, int bottom) {
  DrawingItem item = LineItem(left, top, right, bottom, 0, kSolidPattern);
  item.kind = DrawingItem::Kind::kClear;
  return item;
}

DrawingItem TextItem(int x, int y, HorizontalJustify h, VerticalJustify v,
                     std::string_view codes, int colour) {
  DrawingItem item = LineItem(x, y, x, y, colour, kSolidPattern);
  item.kind = DrawingItem::Kind::kText;
  item.hJustify = h;
  item.vJustify = v;
  // The item owns a copy, so the caller's text may go away.
  item.codes = std::string(codes);
  return item;
}

uint16_t SpacedPointsPattern(int spacing) {
  // Spacing 0 would keep the loop below from ending; 1 gives the solid pattern.
  if (spacing < 1) spacing = 1;
  uint16_t pattern = 0;
  for (int bit = 0; bit < 16; bit += spacing)
    pattern |= static_cast<uint16_t>(0x8000 >> bit);
  return pattern;
}

}  // namespace zephon
