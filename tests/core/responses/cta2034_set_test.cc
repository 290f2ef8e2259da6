#include "core/responses/cta2034_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zephon {
namespace {

TEST(Cta2034SetTest, DirectionsAreSeventyDistinctOnesAndIndexRoundTrips) {
  const auto& directions = SpinDirections();
  std::set<std::array<long, 3>> distinct;
  for (int i = 0; i < kSpinDirectionCount; ++i) {
    EXPECT_EQ(SpinIndex(directions[i].orbit, directions[i].angleDegrees), i);
    const auto v = SpinDirectionVector(i);
    distinct.insert(
        {std::lround(v[0] * 1e6), std::lround(v[1] * 1e6), std::lround(v[2] * 1e6)});
  }
  EXPECT_EQ(distinct.size(), 70u);
  // The vertical orbit shares the axis and the rear with the horizontal one.
  EXPECT_EQ(SpinIndex(Orbit::kVertical, 0), SpinIndex(Orbit::kHorizontal, 0));
  EXPECT_EQ(SpinIndex(Orbit::kVertical, -180), SpinIndex(Orbit::kHorizontal, 180));
  // Up is +y, so the floor bounce looks down.
  EXPECT_LT(SpinDirectionVector(SpinIndex(Orbit::kVertical, -30))[1], 0.0);
  EXPECT_GT(SpinDirectionVector(SpinIndex(Orbit::kHorizontal, 30))[0], 0.0);
}

TEST(Cta2034SetTest, WeightsAddUpToOneAndCountTheStandardsDirections) {
  const std::map<SpinCurve, int> counts = {{SpinCurve::kOnAxis, 1},
                                           {SpinCurve::kListeningWindow, 9},
                                           {SpinCurve::kEarlyReflections, 26},
                                           {SpinCurve::kSoundPower, 70}};
  for (auto [curve, count] : counts) {
    double sum = 0.0;
    int nonzero = 0;
    for (double w : SpinCurveWeights(curve)) {
      sum += w;
      nonzero += w > 0.0;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(nonzero, count);
  }
  const auto& pir = SpinCurveWeights(SpinCurve::kPredictedInRoom);
  const auto& lw = SpinCurveWeights(SpinCurve::kListeningWindow);
  const auto& er = SpinCurveWeights(SpinCurve::kEarlyReflections);
  const auto& sp = SpinCurveWeights(SpinCurve::kSoundPower);
  for (int i = 0; i < kSpinDirectionCount; ++i) {
    EXPECT_NEAR(pir[i], 0.12 * lw[i] + 0.44 * er[i] + 0.44 * sp[i], 1e-15);
  }
}

// The area weights as tabulated in the standard's Appendix C for 0, 10, ..
// 90 degrees off axis (the same at 180 - theta); their sum over the 70
// directions is 0.9964, so the set's weights are these divided by it.
TEST(Cta2034SetTest, SoundPowerWeightsAreTheStandardsAreaWeights) {
  const double table[10] = {0.000604486, 0.004730189, 0.008955027, 0.012387354,
                            0.014989611, 0.016868154, 0.018165962, 0.019006744,
                            0.019477787, 0.019629373};
  double tableSum = 0.0;
  for (const SpinDirection& d : SpinDirections()) {
    const int t = std::abs(d.angleDegrees);
    tableSum += table[(t > 90 ? 180 - t : t) / 10];
  }
  const auto& sp = SpinCurveWeights(SpinCurve::kSoundPower);
  for (int theta = 0; theta <= 180; theta += 10) {
    const int t = theta > 90 ? 180 - theta : theta;
    EXPECT_NEAR(sp[SpinIndex(Orbit::kHorizontal, theta)], table[t / 10] / tableSum, 2e-9)
        << theta;
    if (theta != 0 && theta != 180) {
      EXPECT_EQ(sp[SpinIndex(Orbit::kVertical, -theta)],
                sp[SpinIndex(Orbit::kHorizontal, theta)]);
    }
  }
}

TEST(Cta2034SetTest, AFieldOfOneLevelGivesThatLevelAndZeroIndices) {
  SpinPowers uniform;
  uniform.fill(4.0);
  const SpinCurves c = ComputeSpinCurves(std::vector<SpinPowers>{uniform}, 2.0);
  const double level = 10.0 * std::log10(2.0);
  for (const auto* curve : {&c.onAxis, &c.listeningWindow, &c.earlyReflections,
                            &c.soundPower, &c.predictedInRoom}) {
    ASSERT_EQ(curve->size(), 1u);
    EXPECT_NEAR((*curve)[0], level, 1e-12);
  }
  EXPECT_NEAR(c.earlyReflectionsDi[0], 0.0, 1e-12);
  EXPECT_NEAR(c.soundPowerDi[0], 0.0, 1e-12);
}

// A rigid circular piston of radius a: pressure 2 J1(x) / x with
// x = ka sin(theta). In an infinite baffle its directivity factor is
// (ka)^2 / (1 - J1(2ka) / ka); the same pattern radiated in front and
// behind into the full sphere has half of it (3 dB less). The standard's
// 10-degree sampling follows the closed form closely while the beam is
// wide and falls short of it by 0.6 to 0.7 dB near ka 4 to 7.
TEST(Cta2034SetTest, PistonDirectivityIndexFollowsTheClosedForm) {
  double largestDeparture = 0.0;
  for (double ka = 0.25; ka <= 12.0; ka += 0.25) {
    SpinPowers p{};
    for (int i = 0; i < kSpinDirectionCount; ++i) {
      const double x =
          ka * std::sin(std::abs(SpinDirections()[i].angleDegrees) * M_PI / 180.0);
      const double d = x < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
      p[i] = d * d;
    }
    const double di = -10.0 * std::log10(SpinCurvePower(SpinCurve::kSoundPower, p));
    const double q = ka * ka / (1.0 - std::cyl_bessel_j(1.0, 2.0 * ka) / ka);
    const double departure = 10.0 * std::log10(q / 2.0) - di;
    EXPECT_GE(departure, 0.0) << "ka " << ka;
    EXPECT_LE(departure, ka <= 1.0 ? 0.035 : 0.7) << "ka " << ka;
    largestDeparture = std::max(largestDeparture, departure);
  }
  EXPECT_GT(largestDeparture, 0.6);
}

// The published polars of a whole loudspeaker give its published curves:
// to the published rounding, which shows the same area weights and the
// same 26 early-reflection directions.
struct FixtureRow {
  std::vector<double> horizontal, vertical, published;
};

std::map<double, FixtureRow> ReadFixture() {
  std::ifstream in(std::string(ZEPHON_SOURCE_DIR) +
                   "/tests/core/responses/data/bw_607_s2_ae_spin_extract.txt");
  std::map<double, FixtureRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string kind;
    double f = 0.0, v = 0.0;
    s >> kind >> f;
    std::vector<double>& values = kind == "H"   ? rows[f].horizontal
                                  : kind == "V" ? rows[f].vertical
                                                : rows[f].published;
    while (s >> v) values.push_back(v);
  }
  return rows;
}

// The files' column c is the angle 0, 10, -10, 20, -20, ..., 170, -170, 180.
int ColumnAngle(int c) {
  return c == 0 ? 0 : (c % 2 == 1 ? 10 * (c + 1) / 2 : -10 * c / 2);
}

TEST(Cta2034SetTest, PublishedPolarsGiveThePublishedCurves) {
  const auto rows = ReadFixture();
  ASSERT_EQ(rows.size(), 5u);
  constexpr double kDiOffset = 39.9794;
  constexpr double kPublishedRounding = 0.002;
  for (const auto& [f, row] : rows) {
    ASSERT_EQ(row.horizontal.size(), 36u);
    ASSERT_EQ(row.vertical.size(), 36u);
    ASSERT_EQ(row.published.size(), 6u);
    SpinPowers p{};
    for (int c = 0; c < 36; ++c) {
      p[SpinIndex(Orbit::kHorizontal, ColumnAngle(c))] =
          std::pow(10.0, row.horizontal[c] / 10.0);
      const int a = ColumnAngle(c);
      if (a != 0 && a != 180) {
        p[SpinIndex(Orbit::kVertical, a)] = std::pow(10.0, row.vertical[c] / 10.0);
      }
    }
    const SpinCurves s = ComputeSpinCurves(std::vector<SpinPowers>{p});
    EXPECT_NEAR(s.onAxis[0], row.published[0], 1e-9) << f;
    EXPECT_NEAR(s.listeningWindow[0], row.published[1], kPublishedRounding) << f;
    EXPECT_NEAR(s.earlyReflections[0], row.published[2], kPublishedRounding) << f;
    EXPECT_NEAR(s.soundPower[0], row.published[3], kPublishedRounding) << f;
    EXPECT_NEAR(s.soundPowerDi[0], row.published[4] - kDiOffset, kPublishedRounding) << f;
    EXPECT_NEAR(s.earlyReflectionsDi[0], row.published[5] - kDiOffset, kPublishedRounding)
        << f;
  }
}

}  // namespace
}  // namespace zephon
