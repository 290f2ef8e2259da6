/*
 * Builds a 16-bit pattern with every spacing-th bit set from the top: 4 gives 0x8888.
 */
#include "platform/drawing_record.h"

namespace zephon {

uint16_t SpacedPointsPattern(int spacing) {
  if (spacing < 1) spacing = 1;
  uint16_t pattern = 0;
  for (int bit = 0; bit < 16; bit += spacing)
    pattern |= static_cast<uint16_t>(0x8000 >> bit);
  return pattern;
}

}  // namespace zephon
