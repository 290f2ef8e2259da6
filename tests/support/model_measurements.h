// Measurement files made from the program's own driver models, for the tests
// of measured drivers and for the example files: a driver's sound pressure
// (at 1 m for 2.83 V) and impedance computed at any frequencies, written as
// FRD and ZMA text the way measuring programs write them.
#ifndef ZEPHON_TESTS_SUPPORT_MODEL_MEASUREMENTS_H_
#define ZEPHON_TESTS_SUPPORT_MODEL_MEASUREMENTS_H_

#include <string>
#include <vector>

#include "core/base/complex.h"
#include "core/description/system_description.h"

namespace zephon {

// The driver functions of one driver of a description, frequencies in Hz.
struct ModelCurve {
  std::vector<double> frequency;
  std::vector<Complex> spl;        // linear pressure; ToDecibels gives dB
  std::vector<Complex> impedance;  // ohms
};

// Frequencies perOctave to the octave from low up to the first at or above
// high, so that the band covers high.
std::vector<double> FractionalOctaves(double low, double high, int perOctave);

// The models of `driver` in `description` at the frequencies, with the drive
// level set to 2.83 V (the reference of an FRD file).
ModelCurve ComputeModelCurve(const SystemDescription& description, int driver,
                             const std::vector<double>& frequencies);

// The text of an FRD (level in dB and, withPhase, phase wrapped to
// -180..180 degrees) or a ZMA file (ohms and degrees), a heading first.
std::string FrdText(const ModelCurve& curve, bool withPhase, const std::string& title);
std::string ZmaText(const ModelCurve& curve, const std::string& title);

// The description of a data file's text, read without a screen; false when
// the reading reported errors (the validity check is not asked for).
bool DescribeText(const std::string& text, SystemDescription& description);

// The sample with each driver's SOUND PRESSURE and IMPEDANCE sections
// replaced by "FRD <name>.frd" and "ZMA <name>.zma" for the names given
// (woofer first, tweeter second).
std::string MeasuredSampleText(const std::string& woofer, const std::string& tweeter);

// Writes <name>.frd and <name>.zma for both drivers of the sample, from its
// own models, into dir (ending in '/'), perOctave points an octave from 20 Hz
// to 20 kHz.
void WriteSampleMeasurements(const std::string& dir, const std::string& woofer,
                             const std::string& tweeter, int perOctave);

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_MODEL_MEASUREMENTS_H_
