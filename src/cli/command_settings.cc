#include "cli/command_settings.h"

#include <unistd.h>

#include <cctype>

#include "core/base/configuration_file.h"
#include "core/base/path_helpers.h"

namespace zephon {
namespace {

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
  if (!(a.fMin < a.fMax)) {
    error = "the lowest frequency (--fmin) must lie below the highest (--fmax)";
    return false;
  }
  if (options.subintervals) {
    if (*options.subintervals < 0 || *options.subintervals > 100) {
      error = "--subintervals must lie between 0 and 100";
      return false;
    }
    a.subintervals = static_cast<int16_t>(*options.subintervals);
  }
  a.pointCount = static_cast<int16_t>(a.subintervals + 1);
  if (options.scale) {
    const std::string scale = Upper(*options.scale);
    if (scale != "LOG" && scale != "LIN") {
      error = "--scale must be log or lin";
      return false;
    }
    a.scale = scale;
  }
  return true;
}

}  // namespace zephon
