/*
 * Keeps the screen cells, the window, the cursor and the current attribute in memory; the backend
 * gets them when Present hands them over. Text runs from Write through the code page mapping to
 * PutCode, which wraps at the window's edge by way of LineFeed, and that scrolls on the bottom
 * row. The cursor is held in absolute 1-based positions, so array accesses subtract 1. Both key
 * calls present first, so that a prompt is on show before the program waits.
 */
#include "tui/platform/console.h"

#include "tui/platform/cp437.h"

namespace zephon {

// The backend is held by reference and must outlive the console.
Console::Console(ConsoleBackend& backend) : backend_(backend) {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
}

void Console::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows ||
      left > right || top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void Console::GotoXY(int column, int row) {
  const int c = left_ + column - 1;
  const int r = top_ + row - 1;
  // PutCode writes at the cursor without a check of its own, so the cursor must never leave the
  // window.
  if (column < 1 || row < 1 || c > right_ || r > bottom_) return;
  cursorColumn_ = c;
  cursorRow_ = r;
}

void Console::ScrollWindowUp() {
  // r counts from 1, so cells_[r] is the row below row r. Going downwards copies each row before
  // it is overwritten.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) cells_[r - 1][c - 1] = cells_[r][c - 1];
  }
  for (int c = left_; c <= right_; ++c)
    cells_[bottom_ - 1][c - 1] = Cell{' ', attribute_};
}

void Console::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
  } else {
    ScrollWindowUp();
  }
}

void Console::PutCode(uint8_t code) {
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{code, attribute_};
  if (cursorColumn_ < right_) {
    ++cursorColumn_;
  } else {
    // The wrap comes at once, not with the next character: a code put in the window's bottom-right
    // cell scrolls the window.
    cursorColumn_ = left_;
    LineFeed();
  }
}

void Console::Write(std::string_view utf8Text) {
  for (char ch : Utf8ToCp437(utf8Text)) {
    const auto code = static_cast<uint8_t>(ch);
    switch (code) {
      case '\n':
        cursorColumn_ = left_;
        LineFeed();
        break;
      case '\r':
        cursorColumn_ = left_;
        break;
      case 7:  // bell: nothing to show
        break;
      case 8:
        // Backspace moves the cursor back and erases nothing; it stops at the window's left edge.
        if (cursorColumn_ > left_) --cursorColumn_;
        break;
      default:
        PutCode(code);
    }
  }
}

void Console::WriteCodes(std::string_view codes) {
  for (char ch : codes) PutCode(static_cast<uint8_t>(ch));
}

void Console::WriteLine(std::string_view utf8Text) {
  Write(utf8Text);
  Write("\n");
}

void Console::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) cells_[r - 1][c - 1] = Cell{' ', attribute_};
  }
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void Console::ClearToLineEnd() {
  for (int c = cursorColumn_; c <= right_; ++c) {
    cells_[cursorRow_ - 1][c - 1] = Cell{' ', attribute_};
  }
}

void Console::DeleteLine() {
  // Moves up the part of the rows inside the window; the cursor stays where it is.
  for (int r = cursorRow_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) cells_[r - 1][c - 1] = cells_[r][c - 1];
  }
  for (int c = left_; c <= right_; ++c)
    cells_[bottom_ - 1][c - 1] = Cell{' ', attribute_};
}

void Console::TextColor(int colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0xF0) | (colour & 0x0F));
}

void Console::TextBackground(int colour) {
  // Three bits of background keep bit 7 clear: background 1 on attribute 0x07 gives 0x17.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x0F) | ((colour & 0x07) << 4));
}

Cell Console::CellAt(int column, int row) const {
  if (column < 1 || row < 1 || column > kScreenColumns || row > kScreenRows)
    return Cell{};
  return cells_[row - 1][column - 1];
}

void Console::SetCell(int column, int row, Cell cell) {
  if (column < 1 || row < 1 || column > kScreenColumns || row > kScreenRows) return;
  cells_[row - 1][column - 1] = cell;
}

bool Console::KeyAvailable() {
  Present();
  return backend_.KeyAvailable();
}

int Console::ReadKeyByte() {
  Present();
  return backend_.ReadKeyByte();
}

void Console::Present() {
  backend_.Present(cells_, cursorColumn_, cursorRow_, cursorShape_ != kHiddenCursor);
}

std::string Console::RowText(int row) const {
  std::string codes;
  // row is not checked and must be 1 to 25.
  for (const Cell& cell : cells_[row - 1]) codes += static_cast<char>(cell.code);
  return Cp437ToUtf8(codes);
}

std::string Console::ScreenText() const {
  std::string text;
  for (int r = 1; r <= kScreenRows; ++r) text += RowText(r) + "\n";
  return text;
}

}  // namespace zephon
