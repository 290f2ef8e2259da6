// The configuration file ZEPHON.CFG: the analysis and plotting settings kept
// from one run to the next as 36 text lines ended by CR LF, in this order:
//   1 subintervals, 2 pointCount (integers); 3 fMin, 4 fMax,
//   5 singleFrequency, 6 allowableSplError, 7 allowableImpedanceError (reals);
//   8 maxIterations; 9 scale ("LOG" or "LIN"); 10 graphicsMode;
//   11-22 logFMin, logFMax, linFMin, linFMax, dbMin, dbMax, dbPhaseMin,
//   dbPhaseMax, ohmsMin, ohmsMax, ohmsPhaseMin, ohmsPhaseMax (reals);
//   23-32 the tick counts db, ohms, dbPhase, ohmsPhase, linFreq, major then
//   minor (integers); 33-36 freqGridLines, majorVerticalGridLines,
//   minorVerticalGridLines, plotLabels ("TRUE" or "FALSE").
// A real is written in 23 characters: a blank or minus sign, d.dddddddddddddd,
// "E", the exponent's sign and four digits; 15 digits give back the
// single-precision value exactly.
#ifndef ZEPHON_BASE_CONFIGURATION_FILE_H_
#define ZEPHON_BASE_CONFIGURATION_FILE_H_

#include <string>
#include <string_view>

#include "core/base/settings.h"

namespace zephon {

inline constexpr int kConfigurationLines = 36;

// The directory that holds ZEPHON.CFG, ending in '/': $ZEPHON_CONFIG_DIR when
// set, else $XDG_CONFIG_HOME/zephon/, else ~/.config/zephon/; "" when none
// can be found. A relative directory is made absolute against the current
// directory, so the file is written at exit where it was read at start-up.
std::string ConfigurationDirectory();

// The file's text for the settings.
std::string ConfigurationText(const Settings& settings);
// A real in the file's 23-character form (20.0 -> " 2.00000000000000E+0001").
std::string ConfigurationReal(float value);

// Reads the text into settings. Returns "" on success; otherwise a message
// naming the line at fault, and settings are left exactly as they were. A
// value that does not read, or settings outside kSettingsLimits
// (SettingsWithinLimits), fail the whole file.
std::string ParseConfiguration(std::string_view text, Settings& settings);

// The file holds under a kilobyte; anything far larger is not one.
inline constexpr long long kMaxConfigurationBytes = 64 * 1024;

// Loads the file at path: "" on success (settings replaced), else a message
// (settings untouched). The file is read as ReadWholeFile reads it (a
// regular file of at most kMaxConfigurationBytes, never waited on): a
// directory, a device, a named pipe or a larger file is refused with the
// system's reason ("it cannot be opened: Not a regular file.").
std::string LoadConfiguration(const std::string& path, Settings& settings);
// Writes the file at path whole or not at all (AtomicFile), so a failure
// never leaves half a file. The directory is created when missing; when path
// is a symbolic link, the file it points to is replaced and the link stays.
// "" on success, else a message.
std::string SaveConfiguration(const std::string& path, const Settings& settings);

// Moves an unusable file at path aside, so that the settings written at exit
// do not replace it: under the first of path + ".bad", ".bad.1", ".bad.2",
// ... that does not exist; an earlier kept file is never replaced. Returns
// the name it was kept under (without its directory), or "" when it could
// not be moved.
std::string KeepUnusableConfiguration(const std::string& path);

}  // namespace zephon

#endif  // ZEPHON_BASE_CONFIGURATION_FILE_H_
