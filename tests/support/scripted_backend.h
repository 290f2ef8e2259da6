// A console backend driven by a script, for tests: a queue of key bytes, a
// fixed clock and a fixed free-memory figure. Reading a key when the queue is
// empty throws ScriptExhausted carrying a dump of the screen, so a test that
// waits for a key it never scripted fails at once instead of hanging.
#ifndef ZEPHON_TESTS_SUPPORT_SCRIPTED_BACKEND_H_
#define ZEPHON_TESTS_SUPPORT_SCRIPTED_BACKEND_H_

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tui/platform/console.h"

namespace zephon {

class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& screenDump)
      : std::runtime_error("the program waited for a key the script does not have;"
                           " screen:\n" + screenDump) {}
};

class ScriptedBackend : public ConsoleBackend {
 public:
  ScriptedBackend();

  // Queues plain keys: every byte of text is one key ("N\r" is N, Enter).
  void Type(std::string_view text);
  // Queues one plain key by code, or one extended key as 0 and its scan code.
  void Key(int code);
  void ExtendedKey(int scanCode);
  size_t PendingKeys() const { return keys_.size(); }

  void SetTime(const std::tm& time) { time_ = time; }
  void SetAvailableMemoryBytes(uint64_t bytes) { memoryBytes_ = bytes; }

  // How many times Present and Idle were called; a test can see that a menu
  // polled while it waited.
  int PresentCount() const { return presentCount_; }
  int IdleCount() const { return idleCount_; }

  bool KeyAvailable() override { return !keys_.empty(); }
  int ReadKeyByte() override;
  void Present(const ScreenCells& cells, int cursorColumn, int cursorRow,
               bool cursorVisible) override;
  std::tm LocalTime() override { return time_; }
  uint64_t AvailableMemoryBytes() override { return memoryBytes_; }
  void Idle() override;

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  std::deque<int> keys_;
  std::tm time_{};
  uint64_t memoryBytes_ = 512 * 1024;
  ScreenCells lastCells_{};
  int cursorColumn_ = 1, cursorRow_ = 1;
  bool cursorVisible_ = true;
  int presentCount_ = 0;
  int idleCount_ = 0;
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_SCRIPTED_BACKEND_H_
