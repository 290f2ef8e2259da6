/*
 * Builds a command's settings in layers: the defaults, then a settings file, then the grid options
 * given. The frequencies are settled first, since a grid by points per octave is counted from the
 * merged range. A refusal fills error and returns at once with settings partly changed, so the
 * caller must not use them then. The point count is derived last, from the subintervals.
 */
#include "cli/command_settings.h"

#include <unistd.h>

#include <cctype>

#include "core/base/configuration_file.h"
#include "core/base/frequency_grid.h"
#include "core/base/path_helpers.h"

namespace zephon {
namespace {

// The command line's grids reach past the saved settings' 101 points.
constexpr int kMostSubintervals = kMaxGridPoints - 1;
constexpr int kMostPointsPerOctave = 96;

// A NaN fails both comparisons and is refused.
bool FrequencyWithinLimits(double f) { return f >= 0.0001 && f <= 1.0e6; }

std::string Upper(std::string text) {
  UpperCase(text);
  return text;
}

}  // namespace

bool CommandSettings(const GridOptions& options, Settings& settings,
                     std::vector<std::string>& notes, std::string& error) {
  ProgramState state;
  ApplyDefaultSettings(settings, state);
  if (!options.settingsFile.empty()) {
    // A file named on the command line must load; the saved one further down may fail with only a
    // note.
    const std::string problem = LoadConfiguration(options.settingsFile, settings);
    if (!problem.empty()) {
      error = "settings file " + options.settingsFile + " not used: " + problem;
      return false;
    }
  } else if (const std::string directory = ConfigurationDirectory(); !directory.empty()) {
    const std::string path = directory + "ZEPHON.CFG";
    if (access(path.c_str(), F_OK) == 0) {
      const std::string problem = LoadConfiguration(path, settings);
      if (!problem.empty()) {
        notes.push_back(path + " not used: " + problem + " The default settings apply.");
      }
    }
  }
  AnalysisSettings& a = settings.analysis;
  if (options.fMin) {
    if (!FrequencyWithinLimits(*options.fMin)) {
      error = "--fmin must lie between 0.0001 and 1E6 Hz";
      return false;
    }
    a.fMin = static_cast<float>(*options.fMin);
  }
  if (options.fMax) {
    if (!FrequencyWithinLimits(*options.fMax)) {
      error = "--fmax must lie between 0.0001 and 1E6 Hz";
      return false;
    }
    a.fMax = static_cast<float>(*options.fMax);
  }
  // Tests the merged values, so --fmin 500 over a saved maximum of 400 is refused; the negated
  // form also catches a NaN, and equal ends fail too.
  if (!(a.fMin < a.fMax)) {
    error = "the lowest frequency (--fmin) must lie below the highest (--fmax)";
    return false;
  }
  if (options.subintervals) {
    if (*options.subintervals < 0 || *options.subintervals > kMostSubintervals) {
      error = "--subintervals must lie between 0 and " +
              std::to_string(kMostSubintervals);
      return false;
    }
    a.subintervals = static_cast<int16_t>(*options.subintervals);
  }
  if (options.scale) {
    const std::string scale = Upper(*options.scale);
    if (scale != "LOG" && scale != "LIN") {
      error = "--scale must be log or lin";
      return false;
    }
    a.scale = scale;
  }
  if (options.pointsPerOctave) {
    const int n = *options.pointsPerOctave;
    if (options.subintervals) {
      error = "--points-per-octave and --subintervals exclude each other";
      return false;
    }
    // Only a scale typed here is a conflict; a saved LIN is replaced by LOG below.
    if (options.scale && a.scale != "LOG") {
      error = "--points-per-octave makes a log grid, not --scale " + *options.scale;
      return false;
    }
    if (n < 1 || n > kMostPointsPerOctave) {
      error = "--points-per-octave must lie between 1 and " +
              std::to_string(kMostPointsPerOctave);
      return false;
    }
    const int steps = OctaveSubintervals(n, a.fMin, a.fMax);
    // Must come before the cast to int16_t, which could not hold a very large count.
    if (steps > kMostSubintervals) {
      error = "--points-per-octave " + std::to_string(n) +
              " needs more than " + std::to_string(kMaxGridPoints) +
              " points over this range";
      return false;
    }
    a.scale = "LOG";
    a.subintervals = static_cast<int16_t>(steps);
  }
  // Points are one more than steps: 0 gives a single point, 2000 gives 2001.
  a.pointCount = static_cast<int16_t>(a.subintervals + 1);
  return true;
}

}  // namespace zephon
