/*
 * Compares text with the frame buffer pixel by pixel, stopping at the first mismatch.
 */
#include "support/graphics_check.h"

#include "tui/platform/bitmap_font.h"

namespace zephon {

bool TextAt(const GraphicsDevice& device, int left, int top, const std::string& codes,
            int colour) {
  for (size_t i = 0; i < codes.size(); ++i) {
    // The cast keeps codes above 127 from turning negative where char is signed.
    const Glyph& glyph = GlyphFor(static_cast<uint8_t>(codes[i]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // Bit 7 is the leftmost column: 0x80 sets only col 0.
        const bool on = (glyph[row] >> (7 - col)) & 1;
        const int pixel =
            device.GetPixel(left + 8 * static_cast<int>(i) + col, top + row);
        if (!on && pixel != 0) return false;
        if (on && (pixel == 0 || (colour >= 0 && pixel != colour))) return false;
      }
    }
  }
  return true;
}

}  // namespace zephon
