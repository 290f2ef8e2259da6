// The system's sound field in the CTA-2034-A directions, from a computed
// description, checked against the observation points (which the geometry
// computes on its own) and against the closed-form piston.
#include "core/engine/spin_directions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/computed_system.h"
#include "support/temp_dir.h"

namespace zephon {
namespace {

double Db(double power) { return 10.0 * std::log10(power); }

// One piston driver of 0.2 m at the reference point on a flat 90 dB: every
// path is 2 m long and points straight at the driver, so the set is the
// piston's pattern sampled at the standard's directions.
TEST(SpinDirections, APistonAtTheReferencePointGivesItsSampledDirectivity) {
  const auto system = ComputeSystem(
      "DRIVER 1\nPiston\nSOUND PRESSURE\nSEN 90 DB\nEPD 0.2\nIMPEDANCE\nICR 8\n"
      "CIRCUIT\nVIN 2.83 VOLTS\nSPK 1 0 1 0 0 0 POSITIVE\nTARGET\nXYZ 0 0 2\nSEN 90 DB\n",
      LogGrid(100.0f, 20000.0f, 40));
  ASSERT_TRUE(system->Valid());
  const std::vector<SpinPowers> powers =
      ComputeSpinPowers(system->description, system->grid, *system->results);
  ASSERT_EQ(powers.size(), static_cast<size_t>(system->grid.count));
  for (int p = 1; p <= system->grid.count; ++p) {
    const double f = system->grid.frequency[p];
    const SpinPowers& power = powers[p - 1];
    // The axis is the observation point's direction, 2 m out: referred to
    // 1 m it is 6 dB above the point's level.
    const double onAxis = Db(SpinCurvePower(SpinCurve::kOnAxis, power));
    EXPECT_NEAR(onAxis, system->results->totalSpl[p][1] + 20.0 * std::log10(2.0), 1e-3)
        << f;
    const double ka = 2.0 * M_PI * f / 345.0 * 0.1;
    SpinPowers pattern{};
    for (int i = 0; i < kSpinDirectionCount; ++i) {
      const double x =
          ka * std::sin(std::abs(SpinDirections()[i].angleDegrees) * M_PI / 180.0);
      const double d = x < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
      pattern[i] = d * d;
    }
    const double di = onAxis - Db(SpinCurvePower(SpinCurve::kSoundPower, power));
    EXPECT_NEAR(di, -Db(SpinCurvePower(SpinCurve::kSoundPower, pattern)), 2e-3) << f;
  }
}

// Two measured drivers 0.2 m apart with polar responses, in parallel: the
// set's directions that coincide with observation points carry the same
// sum, delays and lobes included (to the single precision the points'
// responses are stored in, which matters in the deep rear null at 20 kHz).
TEST(SpinDirections, DirectionsAgreeWithObservationPointsThere) {
  TempDir dir;
  dir.Write("on.frd", "100 90 0\n20000 90 -60\n");
  dir.Write("h30.frd", "100 89 0\n20000 80 -100\n");
  dir.Write("h60.frd", "100 88 0\n20000 70 -140\n");
  dir.Write("v20.frd", "100 89.5 0\n20000 84 -80\n");
  const std::string polars = "FRD " + dir.path + "on.frd\nHOR 30 " + dir.path +
                             "h30.frd\nHOR 60 " + dir.path + "h60.frd\nVER 20 " +
                             dir.path + "v20.frd MINIMUM\nVER -20 " + dir.path +
                             "v20.frd\n";
  const auto system = ComputeSystem(
      "DRIVER 1\nWoofer\nSOUND PRESSURE\n" + polars +
          "IMPEDANCE\nICR 8\nDRIVER 2\nTweeter\nSOUND PRESSURE\n" + polars +
          "IMPEDANCE\nICR 8\nCIRCUIT\nVIN 2.83 VOLTS\n"
          "SPK 1 0 1 0 -0.1 0 POSITIVE\nSPK 2 0 1 0 0.1 0.02 10 0 NEGATIVE\n"
          "TARGET\nRAB 2 0 0 1 ACTIVE\nRAB 2 0 30 1 ACTIVE\nRAB 2 -20 0 1 ACTIVE\n"
          "RAB 2 0 -150 1 ACTIVE\nRAB 2 50 0 1 ACTIVE\nSEN 90 DB\n",
      LogGrid(100.0f, 20000.0f, 30));
  ASSERT_TRUE(system->Valid());
  const std::vector<SpinPowers> powers =
      ComputeSpinPowers(system->description, system->grid, *system->results);
  const int at[] = {SpinIndex(Orbit::kHorizontal, 0), SpinIndex(Orbit::kHorizontal, 30),
                    SpinIndex(Orbit::kVertical, -20), SpinIndex(Orbit::kHorizontal, -150),
                    SpinIndex(Orbit::kVertical, 50)};
  for (int p = 1; p <= system->grid.count; ++p) {
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NEAR(Db(powers[p - 1][at[k - 1]]),
                  system->results->totalSpl[p][k] + 20.0 * std::log10(2.0), 0.01)
          << system->grid.frequency[p] << " point " << k;
    }
  }
}

// The set turns with the reference axis: with the first observation point
// 40 degrees round toward +x, the set's on-axis direction is that point and
// its horizontal 30 degrees the point 70 degrees round.
TEST(SpinDirections, TheReferenceAxisRunsTowardTheFirstObservationPoint) {
  TempDir dir;
  dir.Write("on.frd", "100 90 0\n20000 90 -60\n");
  dir.Write("h45.frd", "100 85 0\n20000 70 -100\n");
  const auto system = ComputeSystem(
      "DRIVER 1\nD\nSOUND PRESSURE\nFRD " + dir.path + "on.frd\nHOR 45 " + dir.path +
          "h45.frd\nIMPEDANCE\nICR 8\nCIRCUIT\nVIN 2.83 VOLTS\n"
          "SPK 1 0 1 0.05 0 0 POSITIVE\nTARGET\nRAB 3 0 40 1 ACTIVE\nRAB 3 0 70 1 "
          "ACTIVE\nSEN 90 DB\n",
      LogGrid(1000.0f, 10000.0f, 4));
  ASSERT_TRUE(system->Valid());
  const std::vector<SpinPowers> powers =
      ComputeSpinPowers(system->description, system->grid, *system->results, 3.0);
  for (int p = 1; p <= system->grid.count; ++p) {
    EXPECT_NEAR(Db(powers[p - 1][SpinIndex(Orbit::kHorizontal, 0)]),
                system->results->totalSpl[p][1] + 20.0 * std::log10(3.0), 2e-3);
    EXPECT_NEAR(Db(powers[p - 1][SpinIndex(Orbit::kHorizontal, 30)]),
                system->results->totalSpl[p][2] + 20.0 * std::log10(3.0), 2e-3);
  }
}

// A whole loudspeaker's published polars given to one measured "driver" at
// the reference point give its published curves. Each of the fixture's
// frequency rows becomes a system whose files are flat at that row's
// levels (so any grid point shows the row), read, computed and reduced as
// a design would be; the curves come out as published, to their rounding.
TEST(SpinDirections, PublishedPolarsAsOneDriverGiveThePublishedCurves) {
  std::ifstream in(std::string(ZEPHON_SOURCE_DIR) +
                   "/tests/core/responses/data/bw_607_s2_ae_spin_extract.txt");
  std::map<double, std::map<std::string, std::vector<double>>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string kind;
    double f = 0.0, v = 0.0;
    s >> kind >> f;
    while (s >> v) rows[f][kind].push_back(v);
  }
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& [f, row] : rows) {
    SCOPED_TRACE(f);
    TempDir dir;
    auto flat = [&dir](const std::string& name, double level) {
      const std::string text =
          "100 " + std::to_string(level) + " 0\n20000 " + std::to_string(level) + " 0\n";
      dir.Write(name, text);
      return dir.path + name;
    };
    std::string lines = "FRD " + flat("on.frd", row.at("H")[0]) + "\n";
    // The files' columns: 0, 10, -10, 20, -20, ..., 170, -170, 180.
    for (int c = 1; c < 36; ++c) {
      const int angle = c % 2 == 1 ? 10 * (c + 1) / 2 : -10 * c / 2;
      const std::string a = std::to_string(angle);
      lines += "HOR " + a + " " + flat("h" + a + ".frd", row.at("H")[c]) + "\n";
      if (angle != 180)
        lines += "VER " + a + " " + flat("v" + a + ".frd", row.at("V")[c]) + "\n";
    }
    const auto system =
        ComputeSystem("DRIVER 1\nSpeaker\nSOUND PRESSURE\n" + lines +
                          "IMPEDANCE\nICR 8\nCIRCUIT\nVIN 2.83 VOLTS\n"
                          "SPK 1 0 1 0 0 0 POSITIVE\nTARGET\nXYZ 0 0 2\nSEN 90 DB\n",
                      LogGrid(200.0f, 2000.0f, 2));
    ASSERT_TRUE(system->Valid());
    const SpinCurves c =
        ComputeSpinSet(system->description, system->grid, *system->results);
    const std::vector<double>& published = row.at("CEA");  // on lw er sp spdi erdi
    constexpr double kDiOffset = 39.9794;
    constexpr double kPublishedRounding = 0.002;
    for (int p = 0; p < system->grid.count; ++p) {
      EXPECT_NEAR(c.onAxis[p], published[0], kPublishedRounding);
      EXPECT_NEAR(c.listeningWindow[p], published[1], kPublishedRounding);
      EXPECT_NEAR(c.earlyReflections[p], published[2], kPublishedRounding);
      EXPECT_NEAR(c.soundPower[p], published[3], kPublishedRounding);
      EXPECT_NEAR(c.soundPowerDi[p], published[4] - kDiOffset, kPublishedRounding);
      EXPECT_NEAR(c.earlyReflectionsDi[p], published[5] - kDiOffset, kPublishedRounding);
    }
  }
}

}  // namespace
}  // namespace zephon
