#include "support/scripted_backend.h"

#include "tui/platform/cp437.h"

namespace zephon {

ScriptedBackend::ScriptedBackend() {
  // 3 March 2004, 21:05:07: a fixed moment, so the status panel never moves.
  time_.tm_year = 104;
  time_.tm_mon = 2;
  time_.tm_mday = 3;
  time_.tm_hour = 21;
  time_.tm_min = 5;
  time_.tm_sec = 7;
}

void ScriptedBackend::Type(std::string_view text) {
  for (char ch : text) keys_.push_back(static_cast<unsigned char>(ch));
}

void ScriptedBackend::Key(int code) { keys_.push_back(code); }

void ScriptedBackend::ExtendedKey(int scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

int ScriptedBackend::ReadKeyByte() {
  if (keys_.empty()) {
    std::string dump;
    for (const auto& row : lastCells_) {
      std::string codes;
      for (const Cell& cell : row) codes += static_cast<char>(cell.code);
      dump += Cp437ToUtf8(codes) + "\n";
    }
    throw ScriptExhausted(dump);
  }
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

void ScriptedBackend::Present(const ScreenCells& cells, int cursorColumn, int cursorRow,
                              bool cursorVisible) {
  lastCells_ = cells;
  cursorColumn_ = cursorColumn;
  cursorRow_ = cursorRow;
  cursorVisible_ = cursorVisible;
  ++presentCount_;
}

void ScriptedBackend::Idle() {
  ++idleCount_;
  // Idling on an empty script would spin for ever: fail as a read would.
  if (keys_.empty()) ReadKeyByte();
}

}  // namespace zephon
