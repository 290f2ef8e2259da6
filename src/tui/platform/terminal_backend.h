// The console backend of the running program: the virtual screen drawn on the
// real terminal with ncursesw, code-page-437 codes shown as their Unicode
// characters and the 16 PC colours as the terminal's colours, keys delivered
// as on the PC (extended keys as 0 and a scan code, Backspace as 8, Enter as
// 13, Esc without delay).
//
// Only one TerminalBackend may exist at a time. It owns the terminal from
// construction to destruction and gives it back (terminal_restore.h) when
// destroyed, when the process exits, and on SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and SIGABRT, all alike; after SIGTSTP and a continue it draws the screen
// again. At construction it asks the terminal's device attributes once; the
// answer is taken out of the keys whenever it arrives, and when it was never
// taken, the terminal's pending input is dropped as the terminal is given
// back, so that the answer does not reach the shell.
#ifndef ZEPHON_PLATFORM_TERMINAL_BACKEND_H_
#define ZEPHON_PLATFORM_TERMINAL_BACKEND_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "tui/platform/console.h"
#include "tui/platform/terminal_restore.h"

namespace zephon {

// Standard input and output must be a terminal of at least 80 x 25. Returns
// "" when they are, else the message to show on standard error.
std::string CheckTerminal();

// The system's available memory (MemAvailable of /proc/meminfo) in bytes.
uint64_t SystemAvailableMemoryBytes();

class TerminalBackend : public ConsoleBackend {
 public:
  // Takes over the terminal; CheckTerminal must have passed.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // False when the terminal has no colours or NO_COLOR is set.
  bool ColourAvailable() const override { return colour_; }
  // True once the terminal has answered that it shows sixel images.
  bool ShowsSixel() const override { return sixel_; }

  bool KeyAvailable() override;
  int ReadKeyByte() override;
  void Present(const ScreenCells& cells, int cursorColumn, int cursorRow,
               bool cursorVisible) override;
  std::tm LocalTime() override;
  // Read from the system at most once a second: menus ask on every poll.
  uint64_t AvailableMemoryBytes() override;
  void Idle() override;
  void BeginExternalOutput() override;
  void EndExternalOutput() override;

 private:
  // Reads one terminal key (waiting when wait is set) into pending_; false
  // when none was there.
  bool FetchKey(bool wait);
  // After an Esc: takes a device-attributes answer that follows it
  // (kAnswer), or queues Esc and what followed it as keys (kKeys), or finds
  // a lone Esc (kEsc).
  enum class EscapeOutcome { kAnswer, kKeys, kEsc };
  EscapeOutcome TakeDeviceAttributes();
  void RedrawAfterStop();
  // Arms the restore hook with this terminal's way back (its last row
  // changes with the size).
  void ArmRestore();
  void HandleResize();
  void ShowSizeNotice();
  void DrawCell(int column, int row, const Cell& cell);
  // Draws wanted_ where it differs from what the terminal shows.
  void Draw();
  // Draws a frame that Present held back, before the program waits.
  void DrawHeldFrame();
  int ColourPair(int foreground, int background);

  std::deque<int> pending_;
  ScreenCells shown_{};
  ScreenCells wanted_{};
  int cursorColumn_ = 1, cursorRow_ = 1;
  bool cursorVisible_ = true;
  int shownCursorColumn_ = 0, shownCursorRow_ = 0, shownCursorVisible_ = -1;
  bool redrawAll_ = true;
  bool tooSmall_ = false;
  bool colour_ = false;
  bool sixel_ = false;
  bool answered_ = false;  // the device-attributes answer has been taken
  TerminalOwner owner_;
  bool brightColours_ = false;
  std::array<short, 256> pairOfAttribute_{};
  uint64_t memoryBytes_ = 0;
  std::chrono::steady_clock::time_point memoryReadAt_{};
  // A long computation polls for Esc, and so presents, thousands of times a
  // second; drawing each of those frames would cost more than the
  // computation. Present draws at most once per kFrameInterval and holds the
  // rest back until the program next waits for a key.
  static constexpr std::chrono::milliseconds kFrameInterval{40};
  std::chrono::steady_clock::time_point lastDrawAt_{};
  bool frameHeld_ = false;
  // The terminal belongs to a child program or the picture: nothing is drawn.
  bool handedOver_ = false;
  int pairsUsed_ = 0;
};

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TERMINAL_BACKEND_H_
