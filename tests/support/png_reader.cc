/*
 * Decodes a PNG with libpng into one flag per pixel, true for dark. Whatever depth or colour the
 * file has, the transformations set before the rows are read bring each pixel to a single grey
 * byte, which is then cut at half scale.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstdio>

namespace zephon {

bool ReadPngPage(const std::string& path, PngPage& page) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports its errors by jumping back here, so a damaged or non-PNG file ends in the
  // clean-up and false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  page.width = static_cast<int>(png_get_image_width(png, info));
  page.height = static_cast<int>(png_get_image_height(png, info));
  page.dots.assign(static_cast<size_t>(page.width) * page.height, false);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int y = 0; y < page.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    // Grey 127 counts as black, 128 as white.
    for (int x = 0; x < page.width; ++x)
      page.dots[static_cast<size_t>(y) * page.width + x] = row[x] < 128;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

}  // namespace zephon
