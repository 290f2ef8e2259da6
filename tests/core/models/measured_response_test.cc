#include "core/models/measured_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/models/driver_functions.h"
#include "support/model_measurements.h"
#include "support/temp_dir.h"

namespace zephon {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Db(Complex z) { return 20.0 * std::log10(std::hypot(double{z.re}, double{z.im})); }
double Degrees(Complex z) { return std::atan2(double{z.im}, double{z.re}) * 180.0 / kPi; }
// The difference of two phases in degrees, taken the short way round.
double PhaseDifference(double a, double b) {
  double d = a - b;
  d -= 360.0 * std::nearbyint(d / 360.0);
  return std::fabs(d);
}

// The default analysis grid: 50 points, 20 Hz to 20 kHz, logarithmic.
std::vector<double> DefaultGrid() {
  std::vector<double> f;
  for (int i = 0; i < 50; ++i) f.push_back(20.0 * std::pow(1000.0, i / 49.0));
  return f;
}

// A data file read from dir and its driver functions computed on `grid`.
struct MeasuredSystem {
  MeasuredSystem(const std::string& text, const std::string& dir,
                 const std::vector<double>& grid) {
    FrequencyGrid points;
    points.count = static_cast<int>(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
      points.frequency[i + 1] = static_cast<float>(grid[i]);
      store->weighting[i + 1] = 1.0f;
    }
    TextLineSource source(text);
    ReadingReport report;
    errors = ReadDataFile(description, *store, source, {"M.DAT", dir, points.count},
                          report, BandOf(points))
                 .errorCount;
    SilentProgress progress;
    ComputeDriverImpedances(description, points, *store, progress, issues);
    ComputeDriverSoundPressures(description, points, *store, progress, issues);
  }
  SystemDescription description;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  ComputationIssues issues;
  int errors = 0;
};

const char* const kSampleWoofer =
    "DRIVER 1\nWoofer\nSOUND PRESSURE\nSEN 92.0 DB\nSVB 33.7 0.27 4.0 1.5 7.0\n"
    "MPE 580.0 2.65 -1.10 DB\nMPE 2000.0 1.82 3.00 DB\nBUT 4350.0 4 LOWPASS\n"
    "IMPEDANCE\nIVB 33.7 6.10 6.63E-4 6.34 0.28 4.0 1.5 7.0\n"
    "MPE 420.0 3.95 1.175 LINEAR\nMPE 1000.0 0.59 1.486 LINEAR\n"
    "MPE 2000.0 1.61 1.050 LINEAR\nMPE 3.5E+4 0.71 0.689 LINEAR\n"
    "MPE 3.0E+5 0.70 0.219 LINEAR\n";
const char* const kSampleTweeter =
    "DRIVER 1\nTweeter\nSOUND PRESSURE\nSEN 90.0 DB\nHLR 535.0 0.0 3.14 0.43 0.0\n"
    "MPE 1200.0 1.36 1.00 DB\nMPE 3500.0 7.40 2.00 DB\nMPE 6000.0 2.56 -1.25 DB\n"
    "MPE 9000.0 8.17 1.00 DB\nMPE 12000.0 1.13 1.25 DB\nMPE 15000.0 5.65 1.30 DB\n"
    "MPE 17000.0 6.20 0.25 DB\nMPE 18200.0 7.86 0.50 DB\nBUT 25000.0 4 LOWPASS\n"
    "IMPEDANCE\nIMP 535.0 6.10 34.80 0.0 0.55\nMPE 2000.0 4.29 1.31 LINEAR\n"
    "MPE 3800.0 2.00 1.05 LINEAR\nMPE 16000.0 0.48 1.33 LINEAR\n"
    "MPE 16000.0 12.00 1.14 LINEAR\nMPE 500000.0 0.49 6.31 LINEAR\n";

// Drivers written at 1/24 octave from their models and read back as FRD and
// ZMA give the models' functions at the grid points: within 0.05 dB and 0.5
// degrees, except the phase of the sample woofer's impedance next to its
// upper resonance (Q about 6 at 90 Hz), where the straight line between two
// points 1/24 octave apart misses the curve by up to 0.8 degrees.
TEST(MeasuredResponse, ModelFilesReadBackAsTheModel) {
  struct Model {
    const char* text;
    double impedanceDegrees;
  };
  const Model models[] = {
      {kSampleWoofer, 1.0},
      {kSampleTweeter, 0.5},
      {"DRIVER 1\nClosed box\nSOUND PRESSURE\nSEN 88 DB\nACB 50 0.7 1.0\n"
       "BUT 3000 4 LOWPASS\nIMPEDANCE\nICB 50 6.0 0.5E-3 3.0 0.5 1.0\n",
       0.5},
  };
  for (const Model& model : models) {
    SCOPED_TRACE(model.text);
    SystemDescription d;
    ASSERT_TRUE(DescribeText(model.text, d));
    const ModelCurve file = ComputeModelCurve(d, 1, FractionalOctaves(10.0, 40000.0, 24));
    TempDir dir;
    dir.Write("d.frd", FrdText(file, true, "model"));
    dir.Write("d.zma", ZmaText(file, "model"));
    const std::vector<double> grid = DefaultGrid();
    const ModelCurve expected = ComputeModelCurve(d, 1, grid);
    MeasuredSystem m(
        "DRIVER 1\nMeasured\nSOUND PRESSURE\nFRD d.frd\nIMPEDANCE\nZMA d.zma\n", dir.path,
        grid);
    ASSERT_EQ(m.errors, 0);
    EXPECT_FALSE(m.issues.Any());
    double worstDb = 0.0, worstDegrees = 0.0, worstOhmsDb = 0.0, worstOhmsDegrees = 0.0;
    for (size_t i = 0; i < grid.size(); ++i) {
      const Complex p = m.store->driverSpl[i + 1][1];
      const Complex z = ComplexOp({1.0f, 0.0f}, '/', m.store->driverAdmittance[i + 1][1]);
      worstDb = std::max(worstDb, std::fabs(Db(p) - Db(expected.spl[i])));
      worstDegrees =
          std::max(worstDegrees, PhaseDifference(Degrees(p), Degrees(expected.spl[i])));
      worstOhmsDb = std::max(worstOhmsDb, std::fabs(Db(z) - Db(expected.impedance[i])));
      worstOhmsDegrees = std::max(
          worstOhmsDegrees, PhaseDifference(Degrees(z), Degrees(expected.impedance[i])));
    }
    EXPECT_LT(worstDb, 0.05);
    EXPECT_LT(worstDegrees, 0.5);
    EXPECT_LT(worstOhmsDb, 0.05);
    EXPECT_LT(worstOhmsDegrees, model.impedanceDegrees);
  }
}

// A magnitude-only file of a minimum-phase model: the derived phase is the
// model's over the middle of the band, two octaves in from each end.
TEST(MeasuredResponse, MinimumPhaseOfAMagnitudeOnlyFileIsTheModelPhase) {
  struct Model {
    const char* text;
    double lowHz;  // the file's band starts here and ends at 20 kHz
  };
  const Model models[] = {
      {"DRIVER 1\nClosed box\nSOUND PRESSURE\nSEN 88 DB\nACB 50 0.7 1.0\n"
       "BUT 3000 4 LOWPASS\nIMPEDANCE\nICB 50 6.0 0.5E-3 3.0 0.5 1.0\n",
       20.0},
      // A vented box's file must reach well below its two resonances.
      {"DRIVER 1\nVented box\nSOUND PRESSURE\nSEN 90 DB\nSVB 33.7 0.27 4.0 1.5 7.0\n"
       "MPE 1000 2 3 DB\nBUT 2000 2 LOWPASS\n"
       "IMPEDANCE\nIVB 33.7 6.10 6.63E-4 6.34 0.28 4.0 1.5 7.0\nMPE 420 3.95 1.175 "
       "LINEAR\n",
       5.0},
  };
  for (const Model& model : models) {
    SCOPED_TRACE(model.text);
    SystemDescription d;
    ASSERT_TRUE(DescribeText(model.text, d));
    const ModelCurve file =
        ComputeModelCurve(d, 1, FractionalOctaves(model.lowHz, 20000.0, 24));
    TempDir dir;
    dir.Write("d.frd", FrdText(file, false, "magnitude only"));
    dir.Write("d.zma", ZmaText(file, "impedance"));
    std::vector<double> grid;
    for (int i = 0; i < 50; ++i) grid.push_back(80.0 * std::pow(62.5, i / 49.0));
    const ModelCurve expected = ComputeModelCurve(d, 1, grid);
    MeasuredSystem m(
        "DRIVER 1\nMeasured\nSOUND PRESSURE\nFRD d.frd\nIMPEDANCE\nZMA d.zma MINIMUM\n",
        dir.path, grid);
    ASSERT_EQ(m.errors, 0);
    ASSERT_EQ(m.description.measuredEntries.size(), 2u);
    EXPECT_TRUE(m.description.measuredEntries[0].derivePhase);
    double worst = 0.0, worstOhms = 0.0;
    for (size_t i = 0; i < grid.size(); ++i) {
      const Complex z = ComplexOp({1.0f, 0.0f}, '/', m.store->driverAdmittance[i + 1][1]);
      worst = std::max(worst, PhaseDifference(Degrees(m.store->driverSpl[i + 1][1]),
                                              Degrees(expected.spl[i])));

      worstOhms = std::max(worstOhms,
                           PhaseDifference(Degrees(z), Degrees(expected.impedance[i])));
    }
    EXPECT_LT(worst, 3.0);
    EXPECT_LT(worstOhms, 3.0);
  }
}

MeasuredCurve Curve(std::vector<float> f, std::vector<float> value,
                    std::vector<float> phase = {}) {
  MeasuredCurve c;
  c.frequency = std::move(f);
  c.value = std::move(value);
  c.phase = std::move(phase);
  return c;
}

// Beyond the band a level goes on with the slope of its outermost third of an
// octave but never rises; an impedance and a phase from the file hold.
TEST(MeasuredResponse, ExtensionBeyondTheBand) {
  const float third = static_cast<float>(std::pow(2.0, 1.0 / 3.0));
  struct Case {
    const char* name;
    MeasuredCurve curve;
    MeasuredKind kind;
    double f;
    double level;
    double phaseDegrees;
  };
  const Case cases[] = {
      // 12 dB an octave rising into the band: 12 dB down an octave below it.
      {"falling below", Curve({100, 100 * third, 1000}, {80, 84, 90}, {10, 20, 30}),
       MeasuredKind::Frd, 50, 68, 10},
      // Rising away from the band below it: held.
      {"held below", Curve({100, 100 * third, 1000}, {90, 86, 90}, {0, 0, 0}),
       MeasuredKind::Frd, 25, 90, 0},
      // Rising at the top: held; falling 6 dB an octave: goes on falling.
      {"held above", Curve({100, 1000 / third, 1000}, {90, 88, 91}, {0, -40, -50}),
       MeasuredKind::Frd, 8000, 91, -50},
      {"falling above", Curve({100, 1000 / third, 1000}, {90, 92, 90}, {0, 0, 0}),
       MeasuredKind::Frd, 4000, 78, 0},
      // A band narrower than a third of an octave takes its whole span.
      {"narrow band", Curve({1000, 1100}, {80, 81}, {0, 0}), MeasuredKind::Frd, 2200, 81,
       0},
      {"impedance below", Curve({20, 200, 2000}, {30, 6, 9}, {40, 0, 30}),
       MeasuredKind::Zma, 5, 30, 40},
      {"impedance above", Curve({20, 200, 2000}, {30, 6, 9}, {40, 0, 30}),
       MeasuredKind::Zma, 50000, 9, 30},
      // An impedance between points: ln |Z| halfway, the phase the short way.
      {"between points", Curve({100, 400}, {6, 10}, {-170, 170}), MeasuredKind::Zma, 200,
       std::sqrt(60.0), 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MinimumPhaseTransforms transforms;
    const MeasuredResponse r(c.curve, c.kind, false, transforms);
    EXPECT_NEAR(r.LevelAt(c.f), c.level, 1e-3);
    EXPECT_NEAR(PhaseDifference(r.PhaseAt(c.f) * 180.0 / kPi, c.phaseDegrees), 0.0, 1e-3);
    const Factor factor = r.At(c.f);
    ASSERT_TRUE(factor);
    const double magnitude =
        c.kind == MeasuredKind::Frd ? std::pow(10.0, c.level / 20.0) : c.level;
    EXPECT_NEAR(std::hypot(double{factor->re}, double{factor->im}), magnitude,
                1e-5 * magnitude);
  }
}

// A phase wrapped to -180..180 or to 0..360, and one with the measurement's
// time of flight, interpolate as the unwrapped phase.
TEST(MeasuredResponse, PhaseIsUnwrappedBeforeItIsInterpolated) {
  // 1 ms of delay: -360 degrees per kHz.
  std::vector<float> f, level, wrapped, positive;
  for (int k = 0; k <= 40; ++k) {
    const double hz = 1000.0 + 25.0 * k;
    const double phase = -0.36 * hz;
    f.push_back(static_cast<float>(hz));
    level.push_back(80.0f);
    wrapped.push_back(static_cast<float>(phase - 360.0 * std::nearbyint(phase / 360.0)));
    positive.push_back(static_cast<float>(phase - 360.0 * std::floor(phase / 360.0)));
  }
  MinimumPhaseTransforms transforms;
  for (const auto& phase : {wrapped, positive}) {
    const MeasuredResponse r(Curve(f, level, phase), MeasuredKind::Frd, false,
                             transforms);
    const double expected = (r.PhaseAt(1000.0) * 180.0 / kPi) - 0.36 * (1512.5 - 1000.0);
    EXPECT_NEAR(r.PhaseAt(1512.5) * 180.0 / kPi, expected, 0.05);
  }
}

// Transforms kept from curve to curve, of one size or of several in turn,
// give every curve the phase that transforms of its own give it, bit for bit.
TEST(MeasuredResponse, KeptTransformsGiveTheSamePhasesAsFreshOnes) {
  const MeasuredCurve woofer = Curve({20, 60, 200, 2000}, {70, 88, 90, 80});
  const MeasuredCurve tweeter = Curve({1000, 3000, 20000, 40000}, {75, 92, 91, 85});
  const MeasuredCurve impedance = Curve({10, 50, 1000, 20000}, {7, 30, 8, 20});
  const auto phases = [](const MeasuredResponse& r) {
    std::vector<double> phase;
    for (double f = 10.0; f < 60000.0; f *= 1.07) phase.push_back(r.PhaseAt(f));
    return phase;
  };
  MinimumPhaseTransforms kept;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [curve, kind] :
         {std::pair{woofer, MeasuredKind::Frd}, std::pair{tweeter, MeasuredKind::Frd},
          std::pair{impedance, MeasuredKind::Zma}}) {
      MinimumPhaseTransforms fresh;
      EXPECT_EQ(phases(MeasuredResponse(curve, kind, true, kept)),
                phases(MeasuredResponse(curve, kind, true, fresh)));
    }
  }
  const auto ln = [](double f) { return -0.5 * std::log1p(std::pow(f / 1000.0, 4)); };
  for (const int log2 : {10, 12, 10}) {
    MinimumPhaseTransforms fresh;
    const MinimumPhase a(ln, 24000.0, kept, log2), b(ln, 24000.0, fresh, log2);
    for (double f = 1.0; f < 24000.0; f *= 1.3) EXPECT_EQ(a.At(f), b.At(f)) << log2;
  }
}

}  // namespace
}  // namespace zephon
