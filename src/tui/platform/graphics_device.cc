/*
 * Imitates a PC graphics adapter in memory, with one colour index per pixel and a record of the
 * drawn shapes beside the pixels. Init or SetGraphicsMode chooses a row of the mode table, and
 * Reset then sizes the pixels and restores the drawing state, so Init must succeed before anything
 * is drawn. Lines and texts are recorded first and then painted through PutPixel, which maps the
 * colour and clips to the screen.
 */
#include "tui/platform/graphics_device.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "tui/platform/bitmap_font.h"
#include "tui/platform/line_points.h"

namespace zephon {
namespace {

// Each row is adapter, mode, width, height and colours. Rows are found by adapter and mode
// together, so mode numbers may have gaps: kEgaMono has mode 3 alone.
constexpr GraphicsModeInfo kModes[] = {
    {adapter::kCga, 0, 320, 200, 4},       {adapter::kCga, 1, 320, 200, 4},
    {adapter::kCga, 2, 320, 200, 4},       {adapter::kCga, 3, 320, 200, 4},
    {adapter::kCga, 4, 640, 200, 2},       {adapter::kMcga, 0, 320, 200, 4},
    {adapter::kMcga, 1, 320, 200, 4},      {adapter::kMcga, 2, 320, 200, 4},
    {adapter::kMcga, 3, 320, 200, 4},      {adapter::kMcga, 4, 640, 200, 2},
    {adapter::kMcga, 5, 640, 480, 2},      {adapter::kEga, 0, 640, 200, 16},
    {adapter::kEga, 1, 640, 350, 16},      {adapter::kEga64, 0, 640, 200, 16},
    {adapter::kEga64, 1, 640, 350, 4},     {adapter::kEgaMono, 3, 640, 350, 2},
    {adapter::kIbm8514, 0, 640, 480, 256}, {adapter::kIbm8514, 1, 1024, 768, 256},
    {adapter::kHercules, 0, 720, 348, 2},  {adapter::kAtt400, 0, 320, 200, 4},
    {adapter::kAtt400, 1, 320, 200, 4},    {adapter::kAtt400, 2, 320, 200, 4},
    {adapter::kAtt400, 3, 320, 200, 4},    {adapter::kAtt400, 4, 640, 200, 2},
    {adapter::kAtt400, 5, 640, 400, 2},    {adapter::kVga, 0, 640, 200, 16},
    {adapter::kVga, 1, 640, 350, 16},      {adapter::kVga, 2, 640, 480, 16},
    {adapter::kPc3270, 0, 720, 350, 2},
};

// The PC colour a palette entry shows by default: the 16 colours in order;
// two-colour modes show white on black, four-colour modes cyan, magenta and
// white.
std::array<int, 16> DefaultPalette(int colours) {
  std::array<int, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = i;
  if (colours == 2) palette[1] = 15;
  if (colours == 4) {
    palette[1] = 11;
    palette[2] = 13;
    palette[3] = 15;
  }
  return palette;
}

}  // namespace

std::string GraphicsErrorMessage(int result) {
  switch (result) {
    case graphics_result::kOk:
      return "No error";
    case graphics_result::kNotInitialised:
      return "Graphics not initialised";
    case graphics_result::kNotDetected:
      return "Graphics hardware not detected";
    case graphics_result::kInvalidAdapter:
      return "Invalid graphics driver";
    case graphics_result::kInvalidMode:
      return "Invalid graphics mode for selected driver";
    default:
      return "Graphics error (" + std::to_string(result) + ")";
  }
}

// The result points into the static table, so it stays valid; null means that the pair is not
// listed.
const GraphicsModeInfo* FindGraphicsMode(int adapterCode, int mode) {
  for (const auto& info : kModes) {
    if (info.adapter == adapterCode && info.mode == mode) return &info;
  }
  return nullptr;
}

int GraphicsDevice::Init(int adapterCode, int mode) {
  // Detection stands for VGA mode 2, 640 x 480 in 16 colours, whatever mode was passed.
  if (adapterCode == adapter::kDetect) {
    adapterCode = adapter::kVga;
    mode = 2;
  }
  const GraphicsModeInfo* info = FindGraphicsMode(adapterCode, mode);
  if (info == nullptr) {
    bool adapterKnown = false;
    // A second pass tells the two errors apart: kVga with mode 7 is an invalid mode, while a code
    // found in no row is an invalid adapter. Either way only result_ changes, and a mode set up
    // earlier stays in place.
    for (const auto& m : kModes) adapterKnown = adapterKnown || m.adapter == adapterCode;
    result_ =
        adapterKnown ? graphics_result::kInvalidMode : graphics_result::kInvalidAdapter;
    return result_;
  }
  info_ = *info;
  palette_ = DefaultPalette(info_.colours);
  initialised_ = true;
  result_ = graphics_result::kOk;
  // Must follow the assignment of info_, from which Reset takes the screen size.
  Reset();
  return result_;
}

void GraphicsDevice::SetGraphicsMode(int mode) {
  assert(initialised_);
  // Asking for the current mode again keeps the palette, changes included, but still clears the
  // screen through Reset. An unknown mode leaves screen and mode as they were.
  if (mode != info_.mode) {
    const GraphicsModeInfo* info = FindGraphicsMode(info_.adapter, mode);
    if (info == nullptr) {
      result_ = graphics_result::kInvalidMode;
      return;
    }
    info_ = *info;
    palette_ = DefaultPalette(info_.colours);
  }
  Reset();
}

// Blanks the screen to colour 0 and returns the drawing settings to their defaults. The record is
// emptied together with the pixels, since both describe the same picture, and group numbering
// starts afresh. The palette is left to the callers.
void GraphicsDevice::Reset() {
  pixels_.assign(static_cast<size_t>(info_.width) * info_.height, 0);
  colour_ = MaxColour();
  lineStyle_ = LineStyle::kSolid;
  fillStyle_ = FillStyle::kSolid;
  fillColour_ = MaxColour();
  hJustify_ = HorizontalJustify::kLeft;
  vJustify_ = VerticalJustify::kTop;
  inGraphics_ = true;
  record_.clear();
  group_ = 0;
  groupCount_ = 0;
  grid_ = GridLevel::kNone;
}

void GraphicsDevice::RecordShape(DrawingItem item) {
  // Group and grid level are stamped here from the device's state, so the drawing methods need not
  // know of them.
  item.group = group_;
  item.grid = grid_;
  record_.push_back(std::move(item));
}

void GraphicsDevice::Close() {
  inGraphics_ = false;
  initialised_ = false;
  result_ = graphics_result::kNotInitialised;
}

// Turns a colour into an index the mode has. An index within range passes unchanged; anything else
// is looked up as a PC colour in the palette, and failing that becomes the highest index. With
// MaxColour() 3 and the default four-colour palette, 13 is found at entry 2, while 14 is not found
// and gives 3. The search starts at 1, so it does not turn a colour into the background.
int GraphicsDevice::ColourIndex(int colour) const {
  if (colour >= 0 && colour <= MaxColour()) return colour;
  for (int i = 1; i <= std::min(MaxColour(), 15); ++i) {
    if (palette_[i] == colour) return i;
  }
  return MaxColour();
}

void GraphicsDevice::SetColour(int colour) { colour_ = ColourIndex(colour); }

void GraphicsDevice::SetPalette(int index, int colour) {
  // Pixels hold indices, so those already drawn are not rewritten; later searches in ColourIndex
  // see the new entry. Values out of range are ignored.
  if (index >= 0 && index < 16 && colour >= 0 && colour < 16) palette_[index] = colour;
}

void GraphicsDevice::SetFillStyle(FillStyle style, int colour) {
  fillStyle_ = style;
  // Kept as given; PutPixel maps it when Bar paints.
  fillColour_ = colour;
}

void GraphicsDevice::SetTextJustify(HorizontalJustify h, VerticalJustify v) {
  hJustify_ = h;
  vJustify_ = v;
}

void GraphicsDevice::PutPixel(int x, int y, int colour) {
  // Without the test on x, a pixel past the right edge would land at the start of the next row.
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return;
  pixels_[static_cast<size_t>(y) * info_.width + x] =
      static_cast<uint8_t>(ColourIndex(colour));
}

int GraphicsDevice::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return 0;
  return pixels_[static_cast<size_t>(y) * info_.width + x];
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  const uint16_t pattern =
      lineStyle_ == LineStyle::kSolid ? kSolidPattern : kDottedPattern;
  // The ends are recorded as given, before any clipping.
  RecordShape(LineItem(x1, y1, x2, y2, colour_, pattern));
  // Both ends drawn; the dotted pattern runs from the first end.
  int step = 0;
  ForEachLinePoint(x1, y1, x2, y2, [&](int x, int y) {
    // step advances for gaps and clipped points too, so the pattern keeps its place along the
    // line. Dotted, points 0 and 1 are drawn and 2 and 3 left out, then it repeats.
    if ((pattern >> (15 - (step++ & 15))) & 1) PutPixel(x, y, colour_);
  });
}

// Each side is a line of its own in the record, and a dotted pattern starts anew at each corner.
void GraphicsDevice::Rectangle(int left, int top, int right, int bottom) {
  Line(left, top, right, top);
  Line(right, top, right, bottom);
  Line(right, bottom, left, bottom);
  Line(left, bottom, left, top);
}

void GraphicsDevice::Bar(int left, int top, int right, int bottom) {
  const int colour = fillStyle_ == FillStyle::kEmpty ? 0 : fillColour_;
  // A bar in colour 0 is recorded as a cleared box; one in another colour goes to the pixels
  // alone.
  if (colour == 0) RecordShape(ClearItem(left, top, right, bottom));
  // The corners are inclusive and must be in order: with top below bottom or left beyond right
  // nothing is painted.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) PutPixel(x, y, colour);
  }
}

void GraphicsDevice::OutTextXY(int x, int y, std::string_view codes) {
  // The record keeps the anchor and justification, not the pixel origin, so that a view can place
  // the text by its own character size.
  RecordShape(TextItem(x, y, hJustify_, vJustify_, codes, colour_));
  const TextOrigin origin =
      PlaceText(x, y, TextWidth(codes), TextHeight(codes), hJustify_, vJustify_);
  int left = origin.left;
  const int top = origin.top;
  for (char ch : codes) {
    const Glyph& glyph = GlyphFor(static_cast<uint8_t>(ch));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // Only the set bits are painted, so what lies behind the text shows through between the
        // strokes.
        if ((glyph[row] >> (7 - col)) & 1) PutPixel(left + col, top + row, colour_);
      }
    }
    // Glyphs are 8 pixels wide without a gap: from left = 100 the codes start at 100, 108, 116.
    left += 8;
  }
}

}  // namespace zephon
