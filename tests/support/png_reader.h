// Reads back the black-and-white PNG pages the picture printer writes.
#ifndef ZEPHON_TESTS_SUPPORT_PNG_READER_H_
#define ZEPHON_TESTS_SUPPORT_PNG_READER_H_

#include <string>
#include <vector>

namespace zephon {

struct PngPage {
  int width = 0, height = 0;
  std::vector<bool> dots;  // row after row, true for black
  bool Dot(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dots[y * width + x];
  }
};

// False when the file is missing or not a PNG.
bool ReadPngPage(const std::string& path, PngPage& page);

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_PNG_READER_H_
