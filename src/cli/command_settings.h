// The settings a command works with: the saved settings (ZEPHON.CFG, where
// the full-screen program keeps them, or the file --settings names), with
// the grid options of the command line over them. A command never writes a
// settings file.
#ifndef ZEPHON_CLI_COMMAND_SETTINGS_H_
#define ZEPHON_CLI_COMMAND_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "core/base/settings.h"

namespace zephon {

struct GridOptions {
  std::optional<double> fMin, fMax;  // Hz
  std::optional<int> subintervals;
  std::optional<int> pointsPerOctave;  // a LOG grid of 1/N octave steps
  std::optional<std::string> scale;  // "log" or "lin", any case
  std::string settingsFile;          // empty: the saved ZEPHON.CFG, if any
};

// Fills settings. notes receives what the user should hear but that does not
// stop the command (a saved file that could not be used). False with a
// message for a settings file named with --settings that cannot be used, or
// an option outside its limits (frequencies 0.0001 to 1.0E6 Hz, fMin below
// fMax, 0 to 2000 subintervals, LOG or LIN, 1 to 96 points an octave and no
// more than 2001 points, without --subintervals or a LIN scale). The grid
// may thus hold more points than the saved settings (101) and the
// full-screen program take.
bool CommandSettings(const GridOptions& options, Settings& settings,
                     std::vector<std::string>& notes, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_COMMAND_SETTINGS_H_
