// Reading text back from the graphics frame buffer.
#ifndef ZEPHON_TESTS_SUPPORT_GRAPHICS_CHECK_H_
#define ZEPHON_TESTS_SUPPORT_GRAPHICS_CHECK_H_

#include <string>

#include "tui/platform/graphics_device.h"

namespace zephon {

// True when the 8 x 8 glyphs of codes sit with their top-left corner at
// (left, top), each set pixel in colour (any colour when colour < 0), and
// the cells' other pixels are 0.
bool TextAt(const GraphicsDevice& device, int left, int top, const std::string& codes,
            int colour = -1);

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_GRAPHICS_CHECK_H_
