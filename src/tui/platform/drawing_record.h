// What the graphics device drew on the current screen, kept as shapes beside
// its pixels: each text with its anchor point and justification, each line
// with its pattern, the markers and the cleared boxes, in drawing order and
// in device pixels. A text view lays these on terminal cells of any size,
// where a text must stay characters and a line is drawn at the view's own
// resolution; the frame buffer stays the truth for the printer and the
// tests.
//
// Items drawn between BeginGroup and EndGroup of the device belong together
// (a legend entry, the prompt box): a view keeps their rows at the text's
// own line pitch, so that a heading and its sample line stay together.
// Items drawn between BeginGrid and EndGrid are the plot's grid: a view may
// show them fainter and sparser than the curves, and leave the minor lines
// out where they would crowd the picture.
#ifndef ZEPHON_PLATFORM_DRAWING_RECORD_H_
#define ZEPHON_PLATFORM_DRAWING_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zephon {

enum class HorizontalJustify { kLeft, kCentre, kRight };
enum class VerticalJustify { kBottom, kCentre, kTop };

// Line patterns, most significant bit first, one bit a step along the line.
inline constexpr uint16_t kSolidPattern = 0xFFFF;
inline constexpr uint16_t kDottedPattern = 0xCCCC;

enum class GridLevel : uint8_t { kNone, kMajor, kMinor };

struct DrawingItem {
  enum class Kind {
    kText,    // codes at the anchor (x1, y1), placed by hJustify and vJustify
    kLine,    // (x1, y1) to (x2, y2), both ends included, in pattern
    kMarker,  // a measured point centred on (x1, y1)
    kClear,   // the box (x1, y1) to (x2, y2) painted in the background
  };
  Kind kind = Kind::kLine;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;  // colour index of the device
  uint16_t pattern = kSolidPattern;
  HorizontalJustify hJustify = HorizontalJustify::kLeft;
  VerticalJustify vJustify = VerticalJustify::kTop;
  std::string codes;  // code-page-437 codes of a text
  int group = 0;      // 0: drawn alone
  GridLevel grid = GridLevel::kNone;
};

// The top-left pixel of a text width x height pixels large placed at
// (x, y): (x, y) is its left, centre or right-most column and its top,
// centre or bottom row.
struct TextOrigin {
  int left, top;
};
TextOrigin PlaceText(int x, int y, int width, int height, HorizontalJustify h,
                     VerticalJustify v);

DrawingItem LineItem(int x1, int y1, int x2, int y2, int colour, uint16_t pattern);
DrawingItem MarkerItem(int x, int y, int colour);
DrawingItem ClearItem(int left, int top, int right, int bottom);
DrawingItem TextItem(int x, int y, HorizontalJustify h, VerticalJustify v,
                     std::string_view codes, int colour);

// The pattern of a row of points one in every `spacing` pixels, as a line
// pattern (spacing 2 gives AAAAh, 4 gives 8888h).
uint16_t SpacedPointsPattern(int spacing);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_DRAWING_RECORD_H_
