// The FRD and ZMA submodules: a driver's sound pressure (FRD, under SOUND
// PRESSURE) or impedance (ZMA, under IMPEDANCE) taken from a measurement
// file, a factor of the driver's chain like every model.
//
//   FRD name [MINIMUM]
//   ZMA name [MINIMUM]
//
// The name is taken as typed (case kept; in double quotes it may hold
// blanks), relative to the data file's folder, "~/" from home. MINIMUM, or a
// file without a phase column, makes the phase the minimum phase of the
// level. Every file is read once per reading, however many lines name it, and
// kept in the description. A file with any bad line makes no entry, so no
// driver is left half built; every bad line is reported with the file's line
// number, and the rest of the data file is read as usual.
//
// A driver's polar responses follow its FRD line in the same submodule:
//
//   HOR angle name [MINIMUM]
//   VER angle name [MINIMUM]
//
// the sound pressure measured angle degrees off the driver's axis in its
// horizontal (toward +x) or vertical (upward, +y) plane, -180 < angle <= 180
// and not 0 (the FRD line is the axis); each file is an FRD, read and
// phased by the same rules. An angle given twice in a plane is an error.
//
// Notices: a file whose band does not reach over the whole analysis grid
// names the band it covers; an entry whose phase is derived says so.
#ifndef ZEPHON_DESCRIPTION_MEASURED_DRIVER_H_
#define ZEPHON_DESCRIPTION_MEASURED_DRIVER_H_

#include <string>

#include "core/base/frequency_grid.h"
#include "core/description/data_lines.h"

namespace zephon {

// Points of all measured files of one reading together: the files are held
// in memory, and this keeps a data file naming many large files from
// exhausting it.
inline constexpr long long kMaxMeasuredPoints = 1LL << 22;

// The analysis band the notices compare a file's band with (Hz); empty when
// low > high.
struct AnalysisBand {
  float low = 1.0f;
  float high = 0.0f;
};

// The band of the grid's points; empty for a grid without points.
AnalysisBand BandOf(const FrequencyGrid& grid);

// Handles the FRD or ZMA line on the current line; directory ends in '/' or
// is empty.
void ReadMeasuredSubmodule(ReaderState& state, MeasuredKind kind,
                           const std::string& directory, const AnalysisBand& band);

// Handles the HOR or VER line on the current line, as above.
void ReadPolarSubmodule(ReaderState& state, PolarPlane plane,
                        const std::string& directory, const AnalysisBand& band);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_MEASURED_DRIVER_H_
