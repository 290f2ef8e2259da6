/*
 * Resets the settings to their defaults and holds the grid within kMaxFrequencyPoints: at most 100
 * subintervals, hence 101 points.
 */
#include "base/settings.h"

namespace zephon {

void ApplyDefaultSettings(Settings& settings, ProgramState& state) {
  settings = Settings{};
  state.saveSettingsOnExit = true;
  if (settings.analysis.subintervals > 100) {
    settings.analysis.subintervals = 100;
    state.saveSettingsOnExit = true;
  }
  settings.analysis.pointCount = static_cast<int16_t>(settings.analysis.subintervals + 1);
}

}  // namespace zephon
