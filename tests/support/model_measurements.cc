/*
 * Turns driver models into FRD and ZMA text, and the built-in sample into a variant that names
 * such files. WriteSampleMeasurements runs the whole path: DescribeText reads the sample,
 * FractionalOctaves lays out the frequencies, ComputeModelCurve evaluates one driver at them, and
 * FrdText and ZmaText format the curve. MeasuredSampleText only rewrites text; its file names
 * match the written ones when both get the same woofer and tweeter names.
 */
#include "support/model_measurements.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/base/complex_arithmetic.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/description/response_store.h"
#include "core/description/sample_data.h"
#include "core/models/driver_functions.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

double PhaseDegrees(Complex z) {
  return std::atan2(static_cast<double>(z.im), static_cast<double>(z.re)) * 180.0 /
         3.14159265358979323846;
}

}  // namespace

// From 20 to 20000 at one per octave this gives 20, 40 and so on to 10240 and 20480, 11 values.
// Both low and perOctave must be positive for the values to climb to high.
std::vector<double> FractionalOctaves(double low, double high, int perOctave) {
  std::vector<double> f;
  for (int k = 0;; ++k) {
    // Computed from k each time, so rounding does not build up along the list.
    const double value = low * std::pow(2.0, static_cast<double>(k) / perOctave);
    f.push_back(value);
    // The small margin accepts a value that rounding left just under high, which would otherwise
    // add one more point beyond it.
    if (value >= high * (1.0 - 1e-9)) break;
  }
  return f;
}

ModelCurve ComputeModelCurve(const SystemDescription& description, int driver,
                             const std::vector<double>& frequencies) {
  // A copy, so that setting the drive level leaves the caller's description alone.
  SystemDescription d = description;
  d.inputVoltage = 2.83f;
  auto store = std::make_unique<ResponseStore>();
  ModelCurve curve;
  SilentProgress progress;
  ComputationIssues issues;
  // The store holds 101 points: the frequencies go through it in chunks.
  for (size_t start = 0; start < frequencies.size(); start += kMaxFrequencyPoints) {
    // 150 frequencies make one chunk of 101 and one of 49.
    const size_t count =
        std::min<size_t>(kMaxFrequencyPoints, frequencies.size() - start);
    FrequencyGrid grid;
    grid.count = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i)
      grid.frequency[i + 1] = static_cast<float>(frequencies[start + i]);
    ComputeDriverImpedances(d, grid, *store, progress, issues);
    ComputeDriverSoundPressures(d, grid, *store, progress, issues);
    // Results are copied out before the next chunk reuses the store. Its slots count from 1, the
    // vectors from 0.
    for (size_t i = 0; i < count; ++i) {
      const Complex y = store->driverAdmittance[i + 1][driver];
      curve.frequency.push_back(frequencies[start + i]);
      curve.spl.push_back(store->driverSpl[i + 1][driver]);
      // The store holds admittance, so its reciprocal gives ohms.
      curve.impedance.push_back(ComplexOp({1.0f, 0.0f}, '/', y));
    }
  }
  return curve;
}

std::string FrdText(const ModelCurve& curve, bool withPhase, const std::string& title) {
  std::string text = "* " + title + "\n";
  text += withPhase ? "Freq(Hz)  SPL(dB)  Phase(degrees)\n" : "Freq(Hz)  SPL(dB)\n";
  char line[96];
  for (size_t i = 0; i < curve.frequency.size(); ++i) {
    const Complex p = curve.spl[i];
    // A pressure of 3 + 4i has magnitude 5 and is written as 13.9794 dB, with phase 53.130.
    const double db = 20.0 * std::log10(std::hypot(double{p.re}, double{p.im}));
    if (withPhase) {
      std::snprintf(line, sizeof line, "%.6g\t%.4f\t%.3f\n", curve.frequency[i], db,
                    PhaseDegrees(p));
    } else {
      std::snprintf(line, sizeof line, "%.6g\t%.4f\n", curve.frequency[i], db);
    }
    text += line;
  }
  return text;
}

std::string ZmaText(const ModelCurve& curve, const std::string& title) {
  std::string text = "* " + title + "\nFreq(Hz)  Impedance(ohms)  Phase(degrees)\n";
  char line[96];
  for (size_t i = 0; i < curve.frequency.size(); ++i) {
    const Complex z = curve.impedance[i];
    std::snprintf(line, sizeof line, "%.6g\t%.5f\t%.3f\n", curve.frequency[i],
                  std::hypot(double{z.re}, double{z.im}), PhaseDegrees(z));
    text += line;
  }
  return text;
}

bool DescribeText(const std::string& text, SystemDescription& description) {
  // The store serves the reading only and is discarded; the description is what the caller keeps.
  auto store = std::make_unique<ResponseStore>();
  for (int i = 1; i <= kMaxFrequencyPoints; ++i) store->weighting[i] = 1.0f;
  TextLineSource source(text);
  ReadingReport report;
  const ReadOutcome outcome =
      ReadDataFile(description, *store, source, {"MODEL.DAT", "", 50}, report);
  return outcome.errorCount == 0;
}

std::string MeasuredSampleText(const std::string& woofer, const std::string& tweeter) {
  std::string text;
  bool inDriver = false;
  const std::string* names[] = {&woofer, &tweeter};
  int driver = 0;
  for (int k = 1; k <= kSampleLineCount; ++k) {
    const std::string line(SampleLine(k).text);
    if (line.starts_with("DRIVER")) {
      inDriver = true;
      // The line after DRIVER is copied too, and ++k keeps the loop from visiting it again.
      text += line + "\n" + std::string(SampleLine(++k).text) + "\n";
      // There are two names, so the sample may hold at most two DRIVER lines.
      const std::string& name = *names[driver++];
      text += "SOUND PRESSURE\nFRD " + name + ".frd\nIMPEDANCE\nZMA " + name + ".zma\n";
      continue;
    }
    // Drops the driver's own model lines up to the closing "!", which is itself copied below and
    // ends the skipping.
    if (inDriver && line != "!") continue;
    inDriver = false;
    text += line + "\n";
  }
  return text;
}

void WriteSampleMeasurements(const std::string& dir, const std::string& woofer,
                             const std::string& tweeter, int perOctave) {
  SystemDescription d;
  DescribeText(SampleText(), d);
  const std::vector<double> f = FractionalOctaves(20.0, 20000.0, perOctave);
  const std::string* names[] = {&woofer, &tweeter};
  for (int driver = 1; driver <= 2; ++driver) {
    const ModelCurve curve = ComputeModelCurve(d, driver, f);
    // Drivers count from 1 and names from 0: driver 1 takes the woofer's name.
    const std::string& name = *names[driver - 1];
    const std::string title = d.driverDescriptions[driver] +
                              " of the sample, from its models, 1/" +
                              std::to_string(perOctave) + " octave";
    std::ofstream(dir + name + ".frd", std::ios::binary)
        << FrdText(curve, true, title + ", 2.83 V at 1 m");
    std::ofstream(dir + name + ".zma", std::ios::binary) << ZmaText(curve, title);
  }
}

}  // namespace zephon
