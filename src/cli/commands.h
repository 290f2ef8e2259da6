// The commands of the command line. Each takes its parsed options, writes
// its result where they say, its messages on standard error, and returns the
// exit status.
#ifndef ZEPHON_CLI_COMMANDS_H_
#define ZEPHON_CLI_COMMANDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_settings.h"

namespace zephon {

struct CheckOptions {
  std::vector<std::string> files;
  GridOptions grid;
};
// 0 when every file reads without errors and passes the validity check.
int RunCheck(const CheckOptions& options);

struct AnalyseOptions {
  std::vector<std::string> files;
  GridOptions grid;
  std::optional<double> distance;  // m, the CTA-2034-A set's; default the data's
  std::string functions;
  std::string format = "text";  // text, csv or json
  std::string out;  // with several files: a folder (batch_outputs.h), or json lines
  std::string removeDelay;  // "", "auto" or ms (removed_delay.h)
};
// Each file in turn, the others going on after one that fails: 0 when every
// file was written.
int RunAnalyse(const AnalyseOptions& options);

struct OptimiseCliOptions {
  std::string file;
  GridOptions grid;
  std::string objective;  // "", spl, impedance, listening-window, predicted-in-room
  std::optional<double> distance;
  std::optional<int> maxIterations;
  std::optional<double> error;  // dB for spl, per cent for impedance
  std::string out;
  bool inPlace = false;
};
// 0 within the target, 3 above it, 2 when it cannot run.
int RunOptimise(const OptimiseCliOptions& options);

// What plot draws without --functions, as --help words it.
inline constexpr char kPlotDefaultFunctionsHelp[] =
    "Default: each branch's driver-times-filter response (driver-filter-S), the total "
    "sound pressure (total-spl) and the target (target-spl).";

struct PlotOptions {
  std::string file;
  GridOptions grid;
  std::optional<double> distance;
  std::string functions;
  std::string out;
  std::string size;                // WxH
  std::vector<std::string> range;  // LO HI, or "settings"; none: autoscaled
  std::vector<std::string> phaseRange;  // LO HI
  bool dark = false;
  std::string removeDelay;  // "", "auto" or ms (removed_delay.h)
  std::string tolerance;    // "": no band; else CAP=5,IND=3,RES=1 (part_tolerances.h)
  bool spin = false;        // the CTA-2034-A layout in place of functions
};
int RunPlot(const PlotOptions& options);

struct PartsOptions {
  std::string file;
  GridOptions grid;
  std::optional<double> drive;  // volts rms; default the file's VIN
  std::string format = "text";  // text, csv or json
  std::string out;
};
int RunParts(const PartsOptions& options);

struct ToleranceOptions {
  std::string file;
  GridOptions grid;
  int draws = 1000;
  uint64_t seed = 1;
  std::string tolerance;  // "CAP=5,IND=3,RES=1"; "" the defaults
  std::string format = "text";
  std::string out;
};
int RunTolerance(const ToleranceOptions& options);
struct ScoreOptions {
  std::string file;
  GridOptions grid;
  std::optional<double> distance;
  std::string format = "text";  // text, csv or json
  std::string out;
};
// The preference rating of the CTA-2034-A set and its terms.
int RunScore(const ScoreOptions& options);

}  // namespace zephon

#endif  // ZEPHON_CLI_COMMANDS_H_
