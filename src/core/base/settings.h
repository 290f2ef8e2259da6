// The program-wide records: what the shell knows of the run, the analysis
// settings (frequency range and grid, optimiser limits) and the plotting
// settings, with their defaults. Frequencies in Hz, levels in dB, phases in
// degrees, impedances in ohms. Stored reals are single precision.
#ifndef ZEPHON_BASE_SETTINGS_H_
#define ZEPHON_BASE_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zephon {

// The most points the saved settings (ZEPHON.CFG) and the full-screen
// program's grid hold: 100 subintervals.
inline constexpr int kMaxFrequencyPoints = 101;
// The most points a computation takes (2000 subintervals, 96 points an
// octave over 20 Hz to 20 kHz with room to spare). Only a grid built by the
// engine's callers goes past kMaxFrequencyPoints; every per-point store is
// sized by the grid in use, so a settings-sized grid costs what it always did.
inline constexpr int kMaxGridPoints = 2001;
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

// The bounds of a real setting, with the texts the menus' prompts spell them
// in (a check in settings.cc keeps each text equal to its number).
struct RealLimits {
  float low;
  float high;
  std::string_view lowSpelling;
  std::string_view highSpelling;
  std::string LowText() const { return std::string(lowSpelling); }
  std::string HighText() const { return std::string(highSpelling); }
  constexpr bool Holds(float value) const { return value >= low && value <= high; }
  // Both limits of a range or an axis: each within, the lower one below.
  constexpr bool HoldsPair(float min, float max) const {
    return Holds(min) && Holds(max) && min < max;
  }
};

struct IntegerLimits {
  int low;
  int high;
  constexpr bool Holds(int value) const { return value >= low && value <= high; }
};

// The limits the menus enforce and a configuration file must keep.
struct SettingsLimits {
  IntegerLimits subintervals;
  RealLimits frequency;  // fMin and fMax
  RealLimits singleFrequency;
  IntegerLimits maxIterations;
  RealLimits allowableSplError;        // dB
  RealLimits allowableImpedanceError;  // per cent
  RealLimits logFrequencyAxis;         // logFMin and logFMax
  RealLimits linFrequencyAxis;         // linFMin and linFMax
  RealLimits dbAxis;                   // dbMin and dbMax
  RealLimits phaseAxis;                // both phase axes, degrees
  RealLimits ohmsAxis;                 // ohmsMin and ohmsMax
  IntegerLimits tickMarks;             // every tick count
  IntegerLimits graphicsMode;          // the choices of the graphics mode menu
};

// The analysis grid and the logarithmic axis share one frequency range, which
// the prompts spell in two ways.
inline constexpr float kLowestFrequency = 0.0001f;
inline constexpr float kHighestFrequency = 1.0e6f;

inline constexpr SettingsLimits kSettingsLimits = {
    .subintervals = {0, kMaxFrequencyPoints - 1},
    .frequency = {kLowestFrequency, kHighestFrequency, "0.0001", "1.0E+6"},
    .singleFrequency = {kLowestFrequency, kHighestFrequency, "0.0001", "1.0E+06"},
    .maxIterations = {1, 32767},
    .allowableSplError = {0.0001f, 100.0f, "0.0001", "100.0"},
    .allowableImpedanceError = {0.0001f, 1000.0f, "0.0001", "1000.0"},
    .logFrequencyAxis = {kLowestFrequency, kHighestFrequency, "0.0001", "1.0E+6"},
    .linFrequencyAxis = {0.0f, kHighestFrequency, "0.0", "1.0E+6"},
    .dbAxis = {-100.0f, 1.0e6f, "-100.0", "1.0E+06"},
    .phaseAxis = {-180.0f, 180.0f, "-180.0", "180.0"},
    .ohmsAxis = {0.0f, 10000.0f, "0", "10000.0"},
    .tickMarks = {0, 100},
    .graphicsMode = {1, 13},
};

// The settings together, as the configuration file keeps them.
struct Settings {
  AnalysisSettings analysis;
  PlotSettings plot;
  bool operator==(const Settings&) const = default;
};

// The defaults, with subintervals clamped to its limit (which marks the
// settings for saving) and pointCount = subintervals + 1.
void ApplyDefaultSettings(Settings& settings, ProgramState& state);

// True when every setting lies within kSettingsLimits, pointCount is
// subintervals + 1 and scale is "LOG" or "LIN".
bool SettingsWithinLimits(const Settings& settings);

}  // namespace zephon

#endif  // ZEPHON_BASE_SETTINGS_H_
