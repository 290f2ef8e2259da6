/*
 * Turns a stream of printer bytes into black dots on a growing grid, 240 cells to the inch across
 * and 216 down, and writes that grid as a black-and-white PNG. Write feeds Byte one byte at a
 * time, and glyphs and image columns both end in Mark. Head position, line spacing and half-read
 * escapes or images persist between calls, so a sequence may be split across writes. Finish picks
 * a free numbered name and passes the dots to WriteBlackWhitePng, which encodes through libpng
 * into an AtomicFile. The target class wraps this as one job.
 */
#include "tui/platform/png_printer.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/os/atomic_file.h"
#include "tui/platform/bitmap_font.h"

namespace zephon {
namespace {

constexpr int kPinPitch = 3;           // grid rows between pins, 1/72 inch
constexpr int kPageLength = 11 * 216;  // grid rows of one sheet

// Grid cells across per bit-image column, by the mode of ESC * (0..7).
double ColumnWidth(int mode) {
  switch (mode) {
    case 0:
      return 4.0;  // 60 dots per inch
    case 1:
    case 2:
      return 2.0;  // 120
    case 3:
      return 1.0;  // 240
    case 4:
      return 3.0;  // 80
    case 5:
      // Not a whole number of cells, so headX_ is kept as a double and rounded only when dots are
      // marked.
      return 240.0 / 72.0;  // 72
    case 6:
      return 240.0 / 90.0;  // 90
    case 7:
      return 240.0 / 144.0;  // 144
    default:
      return 2.0;
  }
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

// Takes the last four characters as the extension: "plot.png" with 2 gives "plot-2.png". The
// target must have at least four characters, or substr throws.
std::string PngPrinter::NumberedName(const std::string& target, int n) {
  const std::string stem = target.substr(0, target.size() - 4);
  return stem + "-" + std::to_string(n) + target.substr(target.size() - 4);
}

bool PngPrinter::Dot(int x, int y) const {
  if (y < 0 || y >= PageHeight() || x < 0 || x >= kPageWidth) return false;
  return rows_[y][x];
}

// The grid grows downwards on demand, before the loops index it; cells left, right or above the
// page are clipped.
void PngPrinter::Mark(int x, int y, int width, int height) {
  if (y + height > PageHeight()) {
    rows_.resize(static_cast<size_t>(y + height), std::vector<bool>(kPageWidth, false));
  }
  for (int r = y; r < y + height; ++r) {
    for (int c = x; c < x + width; ++c) {
      if (c >= 0 && c < kPageWidth && r >= 0) rows_[r][c] = true;
    }
  }
}

void PngPrinter::PrintGlyph(uint8_t code) {
  const Glyph& glyph = GlyphFor(code);
  const int left = static_cast<int>(std::lround(headX_));
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if ((glyph[row] >> (7 - col)) & 1) {
        Mark(left + 3 * col, headY_ + 3 * row, 3, 3);
      }
    }
  }
  headX_ += kCellSize;
}

void PngPrinter::StartImage(int mode, int columns) {
  imageColumnWidth_ = ColumnWidth(mode);
  imageColumnsLeft_ = columns;
}

// Both edges are rounded from the exact position, so neighbouring columns meet without gap or
// overlap: in mode 6, from 0, the edges fall at 0, 3, 5 and 8. Bit 7 is the top pin.
void PngPrinter::ImageColumn(uint8_t bits) {
  const int left = static_cast<int>(std::lround(headX_));
  const int right = static_cast<int>(std::lround(headX_ + imageColumnWidth_));
  for (int pin = 0; pin < 8; ++pin) {
    if ((bits >> (7 - pin)) & 1) {
      Mark(left, headY_ + kPinPitch * pin, std::max(1, right - left), kPinPitch);
    }
  }
  headX_ += imageColumnWidth_;
}

// Restores 36/216 inch, six lines to the inch, and drops pending image columns. Head position and
// printed dots stay, so ESC @ in mid-page moves nothing.
void PngPrinter::Reset() {
  lineSpacing_ = 36;
  imageColumnsLeft_ = 0;
}

void PngPrinter::Byte(uint8_t byte) {
  // Image data is tested first because its bytes may equal 27, 10 or other control codes.
  if (imageColumnsLeft_ > 0) {
    ImageColumn(byte);
    --imageColumnsLeft_;
    return;
  }
  if (inEscape_) {
    escape_ += static_cast<char>(byte);
    const char command = escape_[0];
    // Length of the sequence, counting the command byte itself: '*' takes a mode and a two-byte
    // column count, hence 4. Unlisted commands end at once and are ignored.
    const auto needs = [command]() -> size_t {
      switch (command) {
        case '3':
        case 'A':
          return 2;
        case 'K':
        case 'L':
        case 'Y':
        case 'Z':
          return 3;
        case '*':
          return 4;
        default:
          return 1;
      }
    };
    if (escape_.size() < needs()) return;
    inEscape_ = false;
    // Through uint8_t, because a plain char may be signed and would make values from 128 up
    // negative.
    const auto arg = [this](size_t i) { return static_cast<uint8_t>(escape_[i]); };
    switch (command) {
      case '0':
        lineSpacing_ = 27;
        break;
      case '1':
        lineSpacing_ = 21;
        break;
      case '2':
        lineSpacing_ = 36;
        break;
      case '3':
        lineSpacing_ = arg(1);
        break;
      case 'A':
        lineSpacing_ = 3 * arg(1);
        break;
      case '@':
        Reset();
        break;
      case 'K':
        // The count comes low byte first: 64 then 1 means 64 + 256 = 320 columns.
        StartImage(0, arg(1) + 256 * arg(2));
        break;
      case 'L':
        StartImage(1, arg(1) + 256 * arg(2));
        break;
      case 'Y':
        StartImage(2, arg(1) + 256 * arg(2));
        break;
      case 'Z':
        StartImage(3, arg(1) + 256 * arg(2));
        break;
      case '*':
        StartImage(arg(1), arg(2) + 256 * arg(3));
        break;
      default:
        break;
    }
    return;
  }
  switch (byte) {
    case 27:
      inEscape_ = true;
      escape_.clear();
      return;
    case 13:
      headX_ = 0.0;
      return;
    case 10:
      // Only moves down; returning to the left edge takes a separate code 13.
      headY_ += lineSpacing_;
      return;
    case 12:
      headX_ = 0.0;
      // Goes to the top of the next sheet, even from the top of one: row 500 gives 2376, and row
      // 2376 gives 4752.
      headY_ = (headY_ / kPageLength + 1) * kPageLength;
      return;
    case 9:
      // Tab stops lie every 8 character cells; a head already on a stop moves to the next.
      headX_ = (std::floor(headX_ / (8.0 * kCellSize)) + 1) * 8.0 * kCellSize;
      return;
    case 8:
      headX_ = std::max(0.0, headX_ - kCellSize);
      return;
    default:
      if (byte >= 32) PrintGlyph(byte);
      return;
  }
}

void PngPrinter::Write(std::string_view bytes) {
  for (char ch : bytes) Byte(static_cast<uint8_t>(ch));
}

bool PngPrinter::Finish(std::string& error) {
  int n = 1;
  while (FileExists(NumberedName(target_, n))) ++n;
  const std::string path = NumberedName(target_, n);
  // headY_ counts too, so trailing line feeds and form feeds lengthen the picture; an empty job
  // still gets one row, as PNG allows no zero height.
  const int height = std::max({PageHeight(), headY_, 1});
  std::vector<bool> dots(static_cast<size_t>(kPageWidth) * height, false);
  for (int y = 0; y < PageHeight(); ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      if (rows_[y][x]) dots[static_cast<size_t>(y) * kPageWidth + x] = true;
    }
  }
  // On failure the dots and head position are kept; they are cleared only after the file is
  // written.
  if (!WriteBlackWhitePng(path, kPageWidth, height, dots, error)) return false;
  lastFile_ = path;
  rows_.clear();
  headX_ = 0.0;
  headY_ = 0;
  inEscape_ = false;
  Reset();
  return true;
}

namespace {

class PngPrinterTarget : public PrinterTarget {
 public:
  explicit PngPrinterTarget(const std::string& target) : printer_(target) {}
  bool Write(std::string_view bytes) override {
    if (!error_.empty()) return false;
    if (ended_) return Fail("the print job has ended");
    printer_.Write(bytes);
    return true;
  }
  bool EndJob() override {
    // A repeated call reports the first outcome and writes no second file.
    if (ended_) return error_.empty();
    ended_ = true;
    std::string reason;
    if (error_.empty() && !printer_.Finish(reason)) Fail(reason);
    return error_.empty();
  }

 private:
  PngPrinter printer_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<PrinterTarget> OpenPngPrinter(const std::string& target) {
  return std::make_unique<PngPrinterTarget>(target);
}

namespace {

// libpng hands the encoded bytes here; a failed write is reported to it,
// which long-jumps back to WriteRows.
void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<AtomicFile*>(png_get_io_ptr(png));
  if (!file->Write(std::string_view(reinterpret_cast<const char*>(data), length))) {
    png_error(png, "write error");
  }
}

// libpng's default flush would treat the I/O pointer as a FILE*, but here it is an AtomicFile.
void FlushNothing(png_structp) {}

// libpng's own handlers print on standard error, which would land in the
// middle of the full-screen display: the failure is reported by its result.
void FailQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarnQuietly(png_structp, png_const_charp) {}

// Writes the picture's rows; false when libpng reports an error. libpng
// reports it by a long jump back to the setjmp here, so this frame holds no
// C++ object: the row buffer belongs to the caller.
bool WriteRows(png_structp png, png_infop info, AtomicFile& file, int width, int height,
               const std::vector<bool>& dots, png_byte* row, size_t rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &file, WriteToFile, FlushNothing);
  png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The buffer is reused, so each row must be whitened again; padding bits after the last pixel
    // stay 1.
    std::fill(row, row + rowBytes, 0xFF);  // white; a 0 bit is black
    for (int x = 0; x < width; ++x) {
      if (dots[static_cast<size_t>(y) * width + x]) {
        // The leftmost pixel is the high bit: x = 10 clears 0x20 in byte 1, turning 0xFF into
        // 0xDF.
        row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WriteBlackWhitePng(const std::string& path, int width, int height,
                        const std::vector<bool>& dots, std::string& error) {
  AtomicFile file;
  const auto fail = [&](const std::string& reason) {
    error = path + ": " + reason;
    return false;
  };
  if (!file.Open(path)) return fail(file.Error());
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, WarnQuietly);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return fail("cannot start the picture");
  }
  std::vector<png_byte> row(static_cast<size_t>((width + 7) / 8));
  const bool written =
      WriteRows(png, info, file, width, height, dots, row.data(), row.size());
  // Released before the result is tested, so success and failure both free the structures.
  png_destroy_write_struct(&png, &info);
  // FailQuietly discards libpng's message, so the file's own error is preferred where there is
  // one.
  if (!written) return fail(file.Error().empty() ? "write error" : file.Error());
  if (!file.Commit()) return fail(file.Error());
  return true;
}

}  // namespace zephon
