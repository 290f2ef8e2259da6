/*
 * Turns a stretch of one console row into UTF-8, gathering the cells' CP437 codes first.
 */
#include "support/scripted_app.h"

#include "tui/platform/cp437.h"

namespace zephon {

std::string ScriptedApp::Row(int row, int first, int last) const {
  std::string codes;
  for (int c = first; c <= last; ++c) codes += static_cast<char>(console.CellAt(c, row).code);
  return Cp437ToUtf8(codes);
}

}  // namespace zephon
