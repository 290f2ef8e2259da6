// A printer of our own that writes pictures: it takes the bytes meant for an
// 8-pin dot-matrix printer and draws the page that printer would print, one
// PNG file per job. The job's file is named after the target: "dump.png"
// gives "dump-1.png", then "dump-2.png", ..., the first number not yet used.
//
// The page: 8 inches wide, on a grid of 1/240 inch across and 1/216 inch
// down, black dots on white. The print head starts at the top-left corner.
// - Text: 10 characters per inch, each a glyph of the 8 x 8 font whose
//   pixels are 3 x 3 grid cells (a character cell is 24 x 24).
// - Bit images: ESC K, L, Y, Z and ESC * m, then the column count n1 + 256 n2
//   and one byte per column; bit 7 is the top pin. The pins are 1/72 inch
//   apart (3 grid rows); a column is 240 / dpi grid cells wide (ESC L: 120
//   dots per inch, 2 cells).
// - Line spacing: ESC 0 (1/8 inch), ESC 1 (7/72), ESC 2 (1/6, the start
//   value), ESC 3 n (n/216), ESC A n (n/72); ESC @ resets. CR returns the
//   head, LF feeds one line, FF starts a new page of the same picture (a
//   feed to the next 11-inch boundary), tab moves to the next multiple of 8
//   characters, backspace one character back; CAN and the other control
//   codes are ignored.
#ifndef ZEPHON_PLATFORM_PNG_PRINTER_H_
#define ZEPHON_PLATFORM_PNG_PRINTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/platform/printer.h"

namespace zephon {

class PngPrinter {
 public:
  static constexpr int kPageWidth = 8 * 240;
  static constexpr int kCellSize = 24;  // a character cell, grid cells

  // target ends in ".png".
  explicit PngPrinter(std::string target) : target_(std::move(target)) {}

  // Interprets the bytes; a sequence may be split across calls.
  void Write(std::string_view bytes);
  // Ends the job: writes the page to the next numbered file. Returns false
  // with the reason in error when the file cannot be written.
  bool Finish(std::string& error);
  // The file the last Finish wrote.
  const std::string& LastFile() const { return lastFile_; }

  // The page so far: rows of grid cells, true for a dot.
  int PageHeight() const { return static_cast<int>(rows_.size()); }
  bool Dot(int x, int y) const;

  // The numbered file name for job n: "a/dump.png", 2 -> "a/dump-2.png".
  static std::string NumberedName(const std::string& target, int n);

 private:
  void Byte(uint8_t byte);
  void Mark(int x, int y, int width, int height);
  void PrintGlyph(uint8_t code);
  void StartImage(int mode, int columns);
  void ImageColumn(uint8_t bits);
  void Reset();

  std::string target_;
  std::string lastFile_;
  std::vector<std::vector<bool>> rows_;
  double headX_ = 0.0;  // grid cells
  int headY_ = 0;
  int lineSpacing_ = 36;  // grid rows, 1/6 inch
  // Escape sequence being read: the bytes after ESC, and what it needs.
  std::string escape_;
  bool inEscape_ = false;
  int imageColumnsLeft_ = 0;
  double imageColumnWidth_ = 0.0;
};

// A print job on the picture printer: the page is written when the job ends.
std::unique_ptr<PrinterTarget> OpenPngPrinter(const std::string& target);

// Writes a black-and-white PNG, whole or not at all (AtomicFile):
// dots[y * width + x] true for black.
bool WriteBlackWhitePng(const std::string& path, int width, int height,
                        const std::vector<bool>& dots, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_PNG_PRINTER_H_
