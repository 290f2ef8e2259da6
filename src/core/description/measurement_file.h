// Measurement files as measuring programs write them, for the experimental
// sets and for the FRD and ZMA driver submodules alike: one point a line,
// frequency (Hz), value (dB or ohms) and phase (degrees), separated by
// blanks, tabs, commas or semicolons (in a line with a semicolon a comma is a
// decimal comma); further columns are ignored, the phase may be missing, and
// every line that does not begin like a number is a comment or a heading.
// A UTF-8 byte-order mark and CR LF line ends are accepted; a file larger
// than 4 MiB, or one with control characters in it, is refused.
//
// Messages name the file as the user typed it and fit one row of the reading
// screen after " ERROR ** " with " in line " and the data-file line number.
#ifndef ZEPHON_DESCRIPTION_MEASUREMENT_FILE_H_
#define ZEPHON_DESCRIPTION_MEASUREMENT_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/description/data_lines.h"

namespace zephon {

inline constexpr long long kMaxMeasurementFileBytes = 4 << 20;

struct MeasurementRules {
  // Impedance magnitudes must be above 0.
  bool valuesAbove0 = false;
  // A first point at 0 Hz (the DC line of an FFT export) is passed over.
  bool passOverZeroFrequency = false;
};

// The points of a file in rising frequency; phase is 0 where a line has none.
struct MeasurementPoints {
  std::vector<float> frequency;
  std::vector<float> value;
  std::vector<float> phase;
  bool everyPhase = true;  // every point had a phase column
};

enum class MeasurementStatus { Read, Unreadable, NotText };

struct MeasurementReading {
  MeasurementStatus status = MeasurementStatus::Read;
  MeasurementPoints points;
  int badLines = 0;  // lines reported as errors; their points are not kept
};

// Reads the file at path (named `name` in messages). Every bad line is
// reported as an error of the current data-file line and left out; a file
// that cannot be opened or read, or is not text, is reported once.
MeasurementReading ReadMeasurementFile(ReaderState& state, const std::string& name,
                                       const std::string& path,
                                       const MeasurementRules& rules);

// The non-empty runs of text between separators.
std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view separators);

// Frequency, value and phase (0 when missing) from the first three fields.
enum class PointFields { Point, TooFew, NotANumber };
PointFields ParsePointFields(const std::vector<std::string_view>& fields, float point[3]);

// The file a name refers to: absolute as typed, "~" and "~/" from the home
// folder (ExpandHome), anything else relative to directory (which ends in '/'
// or is empty).
std::string ResolveMeasurementPath(const std::string& name, const std::string& directory);

// Text up to a comment: "!" or a lone C word, as the cleaning of a data line
// has it.
std::string_view CutComment(std::string_view typed);

// Messages about a file: before + name + after, the name shortened from the
// front when the whole would not fit.
std::string FileMessage(const std::string& before, const std::string& name,
                        const std::string& after);
std::string FileLineMessage(const std::string& name, int fileLine,
                            const std::string& text);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_MEASUREMENT_FILE_H_
