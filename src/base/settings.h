// The program-wide records: what the shell knows of the run, the analysis
// settings (frequency range and grid, optimiser limits) and the plotting
// settings, with their defaults. Frequencies in Hz, levels in dB, phases in
// degrees, impedances in ohms. Stored reals are single precision.
#ifndef ZEPHON_BASE_SETTINGS_H_
#define ZEPHON_BASE_SETTINGS_H_

#include <cstdint>
#include <string>

namespace zephon {

inline constexpr int kMaxFrequencyPoints = 101;
inline constexpr int kMaxExperimentalPoints = 300;

struct ProgramState {
  bool transferFunctionsCurrent = false;
  bool saveSettingsOnExit = true;
  bool colourDisplay = true;
  uint16_t startupTextMode = 3;
  std::string programBaseName = "ZEPHON";
  std::string programDirectory;  // ends in '/'
  std::string editorFileName = "zephoned";
  std::string configFileName = "ZEPHON.CFG";
  std::string currentDirectory;    // ends in '/'
  std::string lastKnownDirectory;  // ends in '/'
  std::string activeDirectory;     // ends in '/'
  std::string configDirectory;     // where ZEPHON.CFG lives, ends in '/'
  std::string lastDataFileName;    // the data file last read from disk, full path
  std::string dataFileName;  // the data last read, as proposed by command I (DEMO.DAT for
                             // the sample)
  std::string directoryMask = "*.*";     // the mask the directory listing used last
  uint16_t startupCursorShape = 0x0607;  // the cursor shape found at start-up
};

struct AnalysisSettings {
  int16_t subintervals = 49;
  int16_t pointCount = 50;
  float fMin = 20.0f;
  float fMax = 20000.0f;
  float singleFrequency = 1000.0f;
  std::string scale = "LOG";  // "LOG" or "LIN"
  int16_t maxIterations = 32000;
  float allowableSplError = 0.5f;
  float allowableImpedanceError = 1.0f;
  bool operator==(const AnalysisSettings&) const = default;
};

struct PlotSettings {
  float logFMin = 20.0f, logFMax = 20000.0f;
  float linFMin = 0.0f, linFMax = 20000.0f;
  float dbMin = 75.0f, dbMax = 100.0f;
  float dbPhaseMin = -180.0f, dbPhaseMax = 180.0f;
  float ohmsMin = 0.0f, ohmsMax = 50.0f;
  float ohmsPhaseMin = -90.0f, ohmsPhaseMax = 90.0f;
  int16_t dbMajorTicks = 5, dbMinorTicks = 5;
  int16_t ohmsMajorTicks = 5, ohmsMinorTicks = 5;
  int16_t dbPhaseMajorTicks = 2, dbPhaseMinorTicks = 9;
  int16_t ohmsPhaseMajorTicks = 2, ohmsPhaseMinorTicks = 9;
  int16_t linFreqMajorTicks = 5, linFreqMinorTicks = 5;
  bool freqGridLines = true;
  bool majorVerticalGridLines = true;
  bool minorVerticalGridLines = false;
  bool plotLabels = true;
  uint8_t graphicsMode = 1;  // 1 = automatic detection, up to 13
  bool operator==(const PlotSettings&) const = default;
};

// The settings together, as the configuration file keeps them.
struct Settings {
  AnalysisSettings analysis;
  PlotSettings plot;
  bool operator==(const Settings&) const = default;
};

// The defaults, with subintervals clamped to 100 (which marks the settings for
// saving) and pointCount = subintervals + 1.
void ApplyDefaultSettings(Settings& settings, ProgramState& state);

}  // namespace zephon

#endif  // ZEPHON_BASE_SETTINGS_H_
