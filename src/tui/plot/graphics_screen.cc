/*
 * Sends pictures and key reads to the graphics display when there is one, with the console backend
 * as the other source of keys.
 */
#include "tui/plot/graphics_screen.h"

#include <cctype>

namespace zephon {
namespace {

bool KeyWaiting(App& app) {
  return app.graphicsDisplay ? app.graphicsDisplay->KeyAvailable()
                             : app.console.Backend().KeyAvailable();
}

int NextKeyByte(App& app) {
  return app.graphicsDisplay ? app.graphicsDisplay->ReadKeyByte()
                             : app.console.Backend().ReadKeyByte();
}

}  // namespace

void ShowGraphicsScreen(App& app) {
  if (app.graphicsDisplay) app.graphicsDisplay->Show(app.graphics);
}

void LeaveGraphicsScreen(App& app) {
  if (app.graphicsDisplay) app.graphicsDisplay->Leave();
}

int ReadGraphicsKey(App& app) {
  ShowGraphicsScreen(app);
  const int key = NextKeyByte(app);
  // An extended key comes as two bytes; the second is taken here so that it is not read as the
  // next key.
  if (key == key::kExtended) {
    NextKeyByte(app);
    return 0;
  }
  return std::toupper(key);
}

bool GraphicsEscPressed(App& app) {
  bool esc = false;
  while (KeyWaiting(app)) {
    const int key = NextKeyByte(app);
    if (key == key::kExtended) {
      // The second byte is read only if it is waiting, so draining the keys does not block.
      if (KeyWaiting(app)) NextKeyByte(app);
    } else if (key == key::kEsc) {
      esc = true;
    }
  }
  return esc;
}

}  // namespace zephon
