#include "tui/platform/terminal_backend.h"

// Before the terminal library, whose header defines `columns` and `lines`.
#include "tui/platform/graphics_display.h"

#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "tui/platform/cp437.h"
#include "tui/platform/terminal_restore.h"

namespace zephon {
namespace {

void RestoreAtExit() { RestoreTerminal(); }

// A terminfo string, "" when the terminal has none.
std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

// The device-attributes query; the answer ("ESC [ ? 62 ; 4 c") lists 4
// when the terminal shows sixel images.
constexpr char kDeviceAttributesQuery[] = "\x1b[c";

// PC colour (low three bits) to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                    COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                    COLOR_YELLOW, COLOR_WHITE};

// True when the terminal behind standard input has gone (its window closed
// without a hang-up signal reaching us): reads would fail at once for ever.
bool TerminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) < 0) return false;
  return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Ends the program as a hang-up would, terminal modes given back first,
// instead of spinning on a terminal that answers every read with an error.
void EndOnHangUp() {
  raise(SIGHUP);
  std::_Exit(128 + SIGHUP);  // only if the hang-up handler is not installed
}

bool TerminalSize(int& width, int& height) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  width = size.ws_col;
  height = size.ws_row;
  return true;
}

// A curses key code to the PC's scan code (0 when it has none).
int ScanCode(int cursesKey) {
  switch (cursesKey) {
    case KEY_HOME:
      return key::kHome;
    case KEY_UP:
      return key::kUp;
    case KEY_PPAGE:
      return key::kPgUp;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_END:
      return key::kEnd;
    case KEY_DOWN:
      return key::kDown;
    case KEY_NPAGE:
      return key::kPgDn;
    case KEY_IC:
      return key::kIns;
    case KEY_DC:
      return key::kDel;
    default:
      break;
  }
  if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10))
    return key::kF1 + cursesKey - KEY_F(1);
  return 0;
}

}  // namespace

std::string CheckTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return "zephon: standard input and output must be a terminal.";
  }
  int setupError = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &setupError) != OK) {
    const char* type = std::getenv("TERM");
    return std::string("zephon: the terminal type \"") + (type != nullptr ? type : "") +
           "\" is not known; set TERM to the terminal in use.";
  }
  // A full-screen program needs cursor addressing; a terminal without it (a
  // "dumb" one) would show a jumble of lines.
  char* moveCursor = tigetstr(const_cast<char*>("cup"));
  const bool canPlaceCursor =
      moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!canPlaceCursor) {
    const char* type = std::getenv("TERM");
    return std::string("zephon: the terminal type \"") + (type != nullptr ? type : "") +
           "\" cannot place the cursor; ZEPHON needs a full-screen terminal.";
  }
  int width = 0, height = 0;
  if (!TerminalSize(width, height))
    return "zephon: the size of the terminal cannot be read.";
  if (width < kScreenColumns || height < kScreenRows) {
    std::ostringstream message;
    message << "zephon: the terminal has " << width << " columns and " << height
            << " rows; ZEPHON needs at least 80 columns and 25 rows.";
    return message.str();
  }
  return "";
}

uint64_t SystemAvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return kilobytes * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * pageSize : 0;
}

TerminalBackend::TerminalBackend() {
  tcgetattr(STDOUT_FILENO, &owner_.restoreModes);
  // The screen is drawn in Unicode; a locale without UTF-8 falls back to
  // C.UTF-8 for the characters, so the box lines still show.
  // Numbers are read and written with a decimal point whatever the locale.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
  set_escdelay(25);  // a lone Esc arrives after 25 ms, not after a second
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Ctrl-S and Ctrl-Q are editing keys here, not flow control.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  tcgetattr(STDOUT_FILENO, &owner_.ownModes);
  colour_ = has_colors() && std::getenv("NO_COLOR") == nullptr;
  if (colour_) {
    start_color();
    brightColours_ = COLORS >= 16;
  }
  static bool exitHandlerInstalled = false;
  if (!exitHandlerInstalled) {
    std::atexit(RestoreAtExit);
    exitHandlerInstalled = true;
  }
  for (auto& row : shown_) row.fill(Cell{' ', 0x07});
  wanted_ = shown_;
  HandleResize();  // arms the restore hook
  // Asked once, now, so that the answer has long arrived (it is taken from
  // the keys while the title screen waits) when the first plot is shown;
  // a terminal that never answers costs no plot a wait.
  [[maybe_unused]] ssize_t n =
      write(STDOUT_FILENO, kDeviceAttributesQuery, sizeof kDeviceAttributesQuery - 1);
}

TerminalBackend::~TerminalBackend() {
  refresh();
  RestoreTerminal();
  // A program that ends before it read the terminal's answer to the
  // start-up query (an error before the title screen) would leave the
  // answer to the shell, which shows it as typed on its command line. It is
  // given a moment to arrive and then dropped with whatever input is
  // pending, which at that point no one is left to read.
  if (!answered_) {
    constexpr int kAnswerWaitMs = 100;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, kAnswerWaitMs);
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
}

void TerminalBackend::ArmRestore() {
  // What ncurses' own exit sends, so that the shell gets back the terminal
  // it had: attributes and cursor normal, the cursor on the last row, the
  // shell's screen, the keypad in its normal mode.
  int width = COLS, height = LINES;
  TerminalSize(width, height);
  owner_.fd = STDOUT_FILENO;
  owner_.leave = Capability("sgr0") + Capability("cnorm");
  const std::string move = Capability("cup");
  if (!move.empty() && height > 0) {
    owner_.leave += tiparm(move.c_str(), height - 1, 0);
  }
  owner_.leave += Capability("rmcup") + "\r" + Capability("rmkx");
  owner_.enter = Capability("smcup") + Capability("smkx");
  ArmTerminalRestore(owner_);
}

void TerminalBackend::HandleResize() {
  int width = COLS, height = LINES;
  TerminalSize(width, height);
  if (!handedOver_) ArmRestore();
  tooSmall_ = width < kScreenColumns || height < kScreenRows;
  redrawAll_ = true;
  if (tooSmall_) ShowSizeNotice();
}

void TerminalBackend::ShowSizeNotice() {
  attrset(A_NORMAL);
  erase();
  mvaddstr(0, 0, "ZEPHON needs a terminal of at least 80 x 25.");
  mvaddstr(1, 0, "Please enlarge the window.");
  refresh();
}

bool TerminalBackend::FetchKey(bool wait) {
  wint_t ch = 0;
  int kind = ERR;
  for (;;) {
    if (TakeTerminalContinued()) RedrawAfterStop();
    timeout(0);
    kind = get_wch(&ch);
    if (kind != ERR || !wait) break;
    // The wait is made here rather than in the library, so that a stop and
    // continue, which interrupts it, is seen at once.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, -1);
    if (TerminalGone()) EndOnHangUp();
  }
  if (kind == ERR) return false;
  if (kind == OK && ch == key::kEsc) {
    switch (TakeDeviceAttributes()) {
      case EscapeOutcome::kAnswer:
        return false;
      case EscapeOutcome::kKeys:
        return true;
      case EscapeOutcome::kEsc:
        break;
    }
  }
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      HandleResize();
      if (!tooSmall_) Draw();
      return false;
    }
    if (ch == KEY_BACKSPACE) {
      pending_.push_back(key::kBackspace);
    } else if (ch == KEY_ENTER) {
      pending_.push_back(key::kEnter);
    } else if (const int scan = ScanCode(static_cast<int>(ch)); scan != 0) {
      pending_.push_back(key::kExtended);
      pending_.push_back(scan);
    } else {
      return false;
    }
    return true;
  }
  if (tooSmall_) return false;  // keys typed over the notice are dropped
  if (ch == 127) {
    pending_.push_back(key::kBackspace);
  } else if (ch == '\n') {
    pending_.push_back(key::kEnter);
  } else if (ch < 128) {
    pending_.push_back(static_cast<int>(ch));
  } else {
    pending_.push_back(UnicodeToCp437(static_cast<char32_t>(ch)));
  }
  return true;
}

TerminalBackend::EscapeOutcome TerminalBackend::TakeDeviceAttributes() {
  // "ESC [ ?", parameters of digits and ';', and 'c'. The rest of it is
  // already on its way when ESC arrives.
  std::string seen;
  for (;;) {
    timeout(20);
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR && seen.empty()) return EscapeOutcome::kEsc;
    const size_t at = seen.size();
    const bool fits =
        kind == OK && ((at == 0 && ch == '[') || (at == 1 && ch == '?') ||
                       (at >= 2 && ((ch >= '0' && ch <= '9') || ch == ';')));
    if (kind == OK && at >= 2 && ch == 'c') {
      sixel_ = AnswerHasSixel("\x1b[" + seen.substr(1) + "c");
      answered_ = true;
      return EscapeOutcome::kAnswer;
    }
    if (!fits) {
      // Not an answer: the keys as they came, the last one read again.
      if (kind == KEY_CODE_YES) {
        ungetch(static_cast<int>(ch));
      } else if (kind == OK) {
        unget_wch(static_cast<wchar_t>(ch));
      }
      pending_.push_back(key::kEsc);
      for (char c : seen) pending_.push_back(static_cast<unsigned char>(c));
      return EscapeOutcome::kKeys;
    }
    seen += static_cast<char>(ch);
  }
}

void TerminalBackend::RedrawAfterStop() {
  clearok(curscr, TRUE);
  redrawAll_ = true;
  shownCursorVisible_ = -1;
  HandleResize();
  if (!tooSmall_) Draw();
}

bool TerminalBackend::KeyAvailable() {
  if (!pending_.empty()) return true;
  while (FetchKey(false)) {
    if (!tooSmall_ && !pending_.empty()) return true;
  }
  return false;
}

int TerminalBackend::ReadKeyByte() {
  DrawHeldFrame();
  while (pending_.empty() || tooSmall_) {
    if (tooSmall_) pending_.clear();
    FetchKey(true);
  }
  const int code = pending_.front();
  pending_.pop_front();
  return code;
}

int TerminalBackend::ColourPair(int foreground, int background) {
  const int attribute = (background << 4) | foreground;
  if (pairOfAttribute_[attribute] != 0) return pairOfAttribute_[attribute];
  if (pairsUsed_ + 1 >= COLOR_PAIRS) return 0;
  const short pair = static_cast<short>(++pairsUsed_);
  const short fg = static_cast<short>(kCursesColour[foreground & 7] +
                                      (brightColours_ && foreground >= 8 ? 8 : 0));
  init_pair(pair, fg, kCursesColour[background & 7]);
  pairOfAttribute_[attribute] = pair;
  return pair;
}

void TerminalBackend::DrawCell(int column, int row, const Cell& cell) {
  const int foreground = cell.attribute & 0x0F;
  const int background = (cell.attribute >> 4) & 0x07;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colour_) {
    pair = static_cast<short>(ColourPair(foreground, background));
    if (foreground >= 8 && !brightColours_) attributes |= A_BOLD;
  } else {
    if (background != 0) attributes |= A_REVERSE;
    if (foreground >= 8) attributes |= A_BOLD;
  }
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.code)), L'\0'};
  cchar_t shown{};
  setcchar(&shown, text, attributes, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &shown);
}

void TerminalBackend::Present(const ScreenCells& cells, int cursorColumn, int cursorRow,
                              bool cursorVisible) {
  wanted_ = cells;
  cursorColumn_ = cursorColumn;
  cursorRow_ = cursorRow;
  cursorVisible_ = cursorVisible;
  const auto now = std::chrono::steady_clock::now();
  if (!redrawAll_ && now - lastDrawAt_ < kFrameInterval) {
    frameHeld_ = true;
    return;
  }
  lastDrawAt_ = now;
  Draw();
}

void TerminalBackend::DrawHeldFrame() {
  if (frameHeld_) Draw();
}

void TerminalBackend::Draw() {
  if (handedOver_) return;  // drawn when the terminal comes back
  frameHeld_ = false;
  if (tooSmall_) return;
  const ScreenCells& cells = wanted_;
  const int cursorColumn = cursorColumn_;
  const int cursorRow = cursorRow_;
  const bool cursorVisible = cursorVisible_;
  bool changed = false;
  if (redrawAll_) {
    erase();
    changed = true;
  }
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& cell = cells[r - 1][c - 1];
      if (redrawAll_ || !(cell == shown_[r - 1][c - 1])) {
        DrawCell(c, r, cell);
        shown_[r - 1][c - 1] = cell;
        changed = true;
      }
    }
  }
  redrawAll_ = false;
  const int visible = cursorVisible ? 1 : 0;
  if (visible != shownCursorVisible_) {
    curs_set(visible);
    shownCursorVisible_ = visible;
    changed = true;
  }
  if (cursorColumn != shownCursorColumn_ || cursorRow != shownCursorRow_) changed = true;
  if (changed) {
    move(cursorRow - 1, cursorColumn - 1);
    shownCursorColumn_ = cursorColumn;
    shownCursorRow_ = cursorRow;
    refresh();
  }
}

std::tm TerminalBackend::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

uint64_t TerminalBackend::AvailableMemoryBytes() {
  const auto now = std::chrono::steady_clock::now();
  if (memoryBytes_ == 0 || now - memoryReadAt_ >= std::chrono::seconds(1)) {
    memoryBytes_ = SystemAvailableMemoryBytes();
    memoryReadAt_ = now;
  }
  return memoryBytes_;
}

void TerminalBackend::Idle() {
  DrawHeldFrame();
  if (TerminalGone()) EndOnHangUp();
  napms(15);
}

void TerminalBackend::BeginExternalOutput() {
  DrawHeldFrame();
  handedOver_ = true;
  DisarmTerminalRestore();
  def_prog_mode();
  endwin();
}

void TerminalBackend::EndExternalOutput() {
  handedOver_ = false;
  reset_prog_mode();
  clearok(stdscr, TRUE);
  refresh();
  HandleResize();
  shownCursorVisible_ = -1;
  if (!tooSmall_) Draw();
}

}  // namespace zephon
