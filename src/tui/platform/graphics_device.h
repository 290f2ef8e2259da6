// The graphics adapter, stood in for by a frame buffer of colour indices:
// adapter and mode selection (with detection), the result code of the last
// initialisation, switching between text and graphics, and the drawing
// operations the plots use. Device coordinates are pixels, x to the right
// from 0 to MaxX(), y downwards from 0 to MaxY(). Colour 0 is the background.
//
// The frame buffer is the truth: a display (graphics_display.h) shows it on
// the terminal, the printer prints it, and the tests read its pixels. Beside
// it the device keeps the drawing as shapes (drawing_record.h), which the text
// view lays on terminal cells.
#ifndef ZEPHON_PLATFORM_GRAPHICS_DEVICE_H_
#define ZEPHON_PLATFORM_GRAPHICS_DEVICE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/platform/drawing_record.h"

namespace zephon {

// Adapter codes.
namespace adapter {
inline constexpr int kDetect = 0;
inline constexpr int kCga = 1;
inline constexpr int kMcga = 2;
inline constexpr int kEga = 3;
inline constexpr int kEga64 = 4;
inline constexpr int kEgaMono = 5;
inline constexpr int kIbm8514 = 6;
inline constexpr int kHercules = 7;
inline constexpr int kAtt400 = 8;
inline constexpr int kVga = 9;
inline constexpr int kPc3270 = 10;
}  // namespace adapter

// Result codes of Init.
namespace graphics_result {
inline constexpr int kOk = 0;
inline constexpr int kNotInitialised = -1;
inline constexpr int kNotDetected = -2;
inline constexpr int kInvalidAdapter = -4;
inline constexpr int kInvalidMode = -10;
}  // namespace graphics_result

// The message shown for a result code.
std::string GraphicsErrorMessage(int result);

struct GraphicsModeInfo {
  int adapter = 0;
  int mode = 0;
  int width = 0;
  int height = 0;
  int colours = 0;
};

// The mode of an adapter, or nullptr when the adapter has no such mode.
const GraphicsModeInfo* FindGraphicsMode(int adapterCode, int mode);

enum class LineStyle { kSolid, kDotted };
enum class FillStyle { kEmpty, kSolid };

class GraphicsDevice {
 public:
  // Selects adapter and mode and enters graphics on success. kDetect finds
  // VGA mode 2 (640 x 480, 16 colours) whatever mode is asked. On failure
  // the device stays in text and Result() tells why.
  int Init(int adapterCode, int mode);
  int Result() const { return result_; }
  bool Initialised() const { return initialised_; }
  int Adapter() const { return info_.adapter; }
  int Mode() const { return info_.mode; }

  // Back to the text screen (the frame buffer is kept but not shown), and
  // into graphics again: SetGraphicsMode clears the screen and resets colour,
  // line and fill style and justification; the palette stays while the mode
  // stays. Close leaves graphics for good.
  void RestoreTextMode() { inGraphics_ = false; }
  void SetGraphicsMode(int mode);
  void Close();
  bool InGraphics() const { return inGraphics_; }

  int MaxX() const { return info_.width - 1; }
  int MaxY() const { return info_.height - 1; }
  int MaxColour() const { return info_.colours - 1; }
  int Width() const { return info_.width; }
  int Height() const { return info_.height; }

  // Colours are indices 0..MaxColour(). A colour number beyond the mode's
  // range selects the palette entry that shows that PC colour (on a
  // four-colour screen whose entries show 0, 10, 14, 12, colour 14 is index
  // 2), or the maximum colour when no entry shows it.
  void SetColour(int colour);
  int Colour() const { return colour_; }
  int ColourIndex(int colour) const;
  // Palette entry index shows as colour (one of the 16 PC colours).
  void SetPalette(int index, int colour);
  int PaletteEntry(int index) const { return palette_[index & 15]; }

  void SetLineStyle(LineStyle style) { lineStyle_ = style; }
  LineStyle CurrentLineStyle() const { return lineStyle_; }
  void SetFillStyle(FillStyle style, int colour);
  void SetTextJustify(HorizontalJustify h, VerticalJustify v);

  // Pixels outside the screen are ignored when set and read as 0.
  void PutPixel(int x, int y, int colour);
  int GetPixel(int x, int y) const;
  // Both ends included, in the current colour and line style.
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int left, int top, int right, int bottom);
  // Fills the rectangle, edges included: empty fill paints colour 0.
  void Bar(int left, int top, int right, int bottom);

  // Text of code-page-437 codes in the 8 x 8 font, in the current colour,
  // placed by the justification: (x, y) is the left, centre or right-most
  // column and the top, centre or bottom row of the text.
  void OutTextXY(int x, int y, std::string_view codes);
  static constexpr int TextWidth(std::string_view codes) {
    return 8 * static_cast<int>(codes.size());
  }
  static constexpr int TextHeight(std::string_view) { return 8; }

  // Colour indices, row after row.
  const std::vector<uint8_t>& FrameBuffer() const { return pixels_; }

  // The shapes drawn since the screen was last cleared. Line, Rectangle,
  // Bar (with empty fill) and OutTextXY record themselves; a caller that sets
  // the pixels of a shape one by one (a pattern line, a row of grid points, a
  // marker) records the shape with RecordShape. Items recorded between
  // BeginGroup and EndGroup share a group number; those between BeginGrid
  // and EndGrid are grid lines of the given level.
  const std::vector<DrawingItem>& Record() const { return record_; }
  void RecordShape(DrawingItem item);
  void BeginGroup() { group_ = ++groupCount_; }
  void EndGroup() { group_ = 0; }
  void BeginGrid(GridLevel level) { grid_ = level; }
  void EndGrid() { grid_ = GridLevel::kNone; }

 private:
  void Reset();

  GraphicsModeInfo info_{};
  int result_ = graphics_result::kNotInitialised;
  bool initialised_ = false;
  bool inGraphics_ = false;
  std::vector<uint8_t> pixels_;
  std::array<int, 16> palette_{};
  int colour_ = 0;
  LineStyle lineStyle_ = LineStyle::kSolid;
  FillStyle fillStyle_ = FillStyle::kSolid;
  int fillColour_ = 0;
  HorizontalJustify hJustify_ = HorizontalJustify::kLeft;
  VerticalJustify vJustify_ = VerticalJustify::kTop;
  std::vector<DrawingItem> record_;
  int group_ = 0;
  int groupCount_ = 0;
  GridLevel grid_ = GridLevel::kNone;
};

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_GRAPHICS_DEVICE_H_
