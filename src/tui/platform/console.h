// The text console: an 80 x 25 virtual screen of code-page-437 cells, the one
// truth of what the user sees, with the window, cursor and colour operations
// of a PC text console, and a backend that shows it and supplies keys.
//
// Positions are (column, row), 1-based. Cursor positions are relative to the
// current window's top-left corner; cell access is absolute.
//
// Keys arrive as on the PC: a plain key as its character code (Enter 13,
// Esc 27, Backspace 8, Ctrl-letters 1 to 26), an extended key as 0 followed by
// its scan code (F1 59, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79,
// Down 80, PgDn 81, Ins 82, Del 83).
#ifndef ZEPHON_PLATFORM_CONSOLE_H_
#define ZEPHON_PLATFORM_CONSOLE_H_

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zephon {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr uint16_t kHiddenCursor = 0x2000;
inline constexpr uint16_t kNormalCursor = 0x0607;

// Key codes used by name throughout the program.
namespace key {
inline constexpr int kExtended = 0;
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 59;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
}  // namespace key

// One character cell: a code-page-437 code and an attribute byte
// (background in the high four bits, foreground in the low four).
struct Cell {
  uint8_t code = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

using ScreenCells = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

// What shows the screen and supplies keys, time and memory: the terminal in
// the program, a script in the tests.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // True when a key byte is waiting; never blocks.
  virtual bool KeyAvailable() = 0;
  // The next key byte, waiting for it (an extended key is two bytes: 0, scan).
  virtual int ReadKeyByte() = 0;
  // Shows the cells; cursorColumn and cursorRow are absolute, 1-based.
  virtual void Present(const ScreenCells& cells, int cursorColumn, int cursorRow,
                       bool cursorVisible) = 0;
  virtual std::tm LocalTime() = 0;
  virtual uint64_t AvailableMemoryBytes() = 0;
  // Waits a short moment (a few milliseconds) while a menu polls for a key.
  virtual void Idle() = 0;
  // Hands the terminal to someone else (a child program, the graphics
  // picture) and takes it back, redrawing the whole screen on the next
  // Present. The scripted backend does nothing.
  virtual void BeginExternalOutput() {}
  virtual void EndExternalOutput() {}
  // What the terminal can show: colours (false under NO_COLOR), and sixel
  // images (when it said so in answer to the start-up query).
  virtual bool ColourAvailable() const { return true; }
  virtual bool ShowsSixel() const { return false; }
};

// The PC console operations on the virtual screen. Writing goes through the
// current window: text wraps at its right edge, and a line end written on
// its bottom row scrolls the window up by one row.
class Console {
 public:
  explicit Console(ConsoleBackend& backend);

  // Window bounds are absolute screen positions; invalid bounds are ignored.
  void Window(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Cursor relative to the window; a move outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return cursorColumn_ - left_ + 1; }
  int WhereY() const { return cursorRow_ - top_ + 1; }

  // Writes UTF-8 text: each character is mapped to its code-page-437 code
  // ("═", "°", "Ω" land as single cells). "\n" is a line end (carriage return
  // and line feed together), "\r" a carriage return alone.
  void Write(std::string_view utf8Text);
  // Writes raw code-page-437 codes, no control characters interpreted.
  void WriteCodes(std::string_view codes);
  void WriteLine(std::string_view utf8Text = {});

  void ClearWindow();     // blanks the window, cursor to (1, 1)
  void ClearToLineEnd();  // from the cursor to the window's right edge
  void DeleteLine();      // removes the cursor's row, rows below move up

  void TextColor(int colour);       // 0 to 15
  void TextBackground(int colour);  // 0 to 7
  uint8_t TextAttribute() const { return attribute_; }
  void SetTextAttribute(uint8_t attribute) { attribute_ = attribute; }

  uint16_t GetCursorShape() const { return cursorShape_; }
  void SetCursorShape(uint16_t shape) { cursorShape_ = shape; }

  // Direct cell access, absolute 1-based positions; outside the screen a read
  // gives a blank cell and a write does nothing.
  Cell CellAt(int column, int row) const;
  void SetCell(int column, int row, Cell cell);
  const ScreenCells& Cells() const { return cells_; }

  // Keyboard.
  bool KeyAvailable();
  int ReadKeyByte();  // shows the screen first, then waits

  // Shows the screen on the backend (only the terminal decides what changed).
  void Present();

  std::tm LocalTime() { return backend_.LocalTime(); }
  uint64_t AvailableMemoryBytes() { return backend_.AvailableMemoryBytes(); }
  void Idle() { backend_.Idle(); }
  ConsoleBackend& Backend() { return backend_; }

  // The screen as UTF-8 text, one line per row (rows 1 to 25), trailing
  // blanks kept; used by tests and failure dumps.
  std::string RowText(int row) const;
  std::string ScreenText() const;

 private:
  void PutCode(uint8_t code);
  void LineFeed();
  void ScrollWindowUp();

  ConsoleBackend& backend_;
  ScreenCells cells_{};
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int cursorColumn_ = 1, cursorRow_ = 1;  // absolute
  uint8_t attribute_ = 0x07;
  uint16_t cursorShape_ = kNormalCursor;
};

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_CONSOLE_H_
