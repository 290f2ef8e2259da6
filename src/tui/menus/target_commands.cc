// Commands J and K: the listening position and the target sensitivity,
// changed in the design (metres; dB or a linear factor) without touching
// the data file. Each reruns only the computations that depend on what it
// changed; transferFunctionsCurrent is left as it is.
#include "tui/menus/target_commands.h"

#include <cmath>
#include <string>

#include "core/base/number_format.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/line_editor.h"

namespace zephon {

namespace {

constexpr float kSmallestCoordinate = 0.00001f;

void ClearWorkArea(App& app) {
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
}

// A coordinate within +-1000 m whose magnitude is at least 0.00001 m, or 0;
// every attempt proposes the old value again.
float AskCoordinate(App& app, float old, int row, const std::string& prompt) {
  for (;;) {
    const float value =
        ReadRealField(app.console, old, -1000.0f, 1000.0f, 1, row, prompt, 5);
    if (value == 0.0f || std::fabs(value) >= kSmallestCoordinate) return value;
  }
}

}  // namespace

void ChangeTargetPosition(App& app) {
  Console& console = app.console;
  const SystemDescription& d = app.design.Description();
  ClearWorkArea(app);
  if (d.rabGiven) {
    SetContentWindow(app.screen, 16, 0);
    console.GotoXY(1, app.screen.workArea.height / 2 - 1);
    console.Write(
        "Edit data file to modify RAB modules.\n\nPress any key to continue...");
    WaitMenuKey(app.screen, true);
    return;
  }
  SetContentWindow(app.screen, 1, 1);
  console.Write("Allowable magnitude of (X,Y,Z) coordinates in the range\n\n");
  console.Write("   abs(1000.0) to abs(0.00001) including 0.0\n\n");
  console.WriteLine("Old Xtarget, Ytarget, Ztarget =" + FormatFixed(d.targetX, 9, 4) +
                    FormatFixed(d.targetY, 9, 4) + FormatFixed(d.targetZ, 9, 4));
  const float x = AskCoordinate(app, d.targetX, 7, "Xtarget = ");
  const float y = AskCoordinate(app, d.targetY, 8, "Ytarget = ");
  const float z = AskCoordinate(app, d.targetZ, 9, "Ztarget = ");
  console.GotoXY(1, 12);
  MoveTargetAndRecompute(app, x, y, z);
}

void ChangeTargetSensitivity(App& app) {
  const SystemDescription& d = app.design.Description();
  if (!d.dataValid() || !d.circuitPresent || d.senEntries.empty()) {
    return;
  }
  // The last TARGET SEN line of the file is edited.
  const SenEntry* target = app.design.TargetSensitivity();
  if (target == nullptr) return;
  Console& console = app.console;
  ClearWorkArea(app);
  float value = 0.0f;
  if (target->unit == 'D') {
    console.WriteLine("Target sensitivity must be in the range -100.0 dB to +200.0 dB");
    value = ReadRealField(app.console, target->value, -100.0f, 200.0f, 1, 3,
                          "Target sensitivity in dB = ", 2);
  } else {
    console.WriteLine(
        "Target sensitivity must be a linear factor in the range 1.0E-05 to 1.0E+10");
    value = ReadRealField(app.console, target->value, 1.0e-5f, 1.0e10f, 1, 3,
                          "Target sensitivity = ", 2);
  }
  console.GotoXY(1, 6);
  SetTargetSensitivityAndRecompute(app, value);
}

}  // namespace zephon
