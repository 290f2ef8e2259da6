#include "core/responses/preference_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zephon {
namespace {

std::vector<double> Tilted(double dbPerOctave) {
  std::vector<double> levels;
  for (double f : RatingFrequencies())
    levels.push_back(dbPerOctave * std::log2(f / 1000.0));
  return levels;
}

PreferenceRating RateCurves(const std::vector<double>& on, const std::vector<double>& lw,
                            const std::vector<double>& sp,
                            const std::vector<double>& pir) {
  return RatePreference({on, lw, sp, pir});
}

TEST(PreferenceRatingTest, GridIsTwentiethOctavesFromTwentyHertz) {
  const std::vector<double> f = RatingFrequencies();
  ASSERT_EQ(f.size(), 200u);
  EXPECT_DOUBLE_EQ(f[0], 20.0);
  EXPECT_NEAR(f[20], 40.0, 1e-12);
  EXPECT_NEAR(f[199], 20.0 * std::exp2(199.0 / 20.0), 1e-9);
  EXPECT_LT(f[199], 20000.0);
}

TEST(PreferenceRatingTest, ResamplingIsLinearInLogFrequencyAndHeldAtTheEnds) {
  const std::vector<double> freqs = {100.0, 1000.0, 10000.0};
  const std::vector<double> levels = {0.0, 10.0, 0.0};
  const std::vector<double> out = OnRatingGrid(freqs, levels);
  const std::vector<double> f = RatingFrequencies();
  for (int i = 0; i < kRatingPointCount; ++i) {
    double expected = 0.0;
    if (f[i] > 100.0 && f[i] < 10000.0)
      expected = 10.0 - 10.0 * std::abs(std::log10(f[i] / 1000.0));
    EXPECT_NEAR(out[i], expected, 1e-9) << f[i];
  }
}

// A straight tilt of s dB per octave rises by s / 20 from one grid point to
// the next; the ten points of a half-octave band then deviate from their
// mean by 2.5 steps on average, and the line's r^2 is 1.
TEST(PreferenceRatingTest, StraightTiltGivesItsBandDeviationAndPerfectSmoothness) {
  const std::vector<double> tilt = Tilted(-1.0);
  const PreferenceRating r = RateCurves(tilt, tilt, tilt, tilt);
  EXPECT_NEAR(r.nbdOnAxis, 2.5 * 0.05, 1e-9);
  EXPECT_NEAR(r.nbdPredictedInRoom, 2.5 * 0.05, 1e-9);
  EXPECT_NEAR(r.smPredictedInRoom, 1.0, 1e-12);
  // The sound power never falls 6 dB below the listening window's mean.
  EXPECT_DOUBLE_EQ(r.lowFrequencyHz, 20.0);
  EXPECT_NEAR(r.rating, 12.69 - (2.49 + 2.99) * 0.125 - 4.31 * std::log10(20.0) + 2.32,
              1e-9);
  EXPECT_NEAR(r.ratingWithSubwoofer,
              12.69 - (2.49 + 2.99) * 0.125 - 4.31 * std::log10(14.5) + 2.32, 1e-9);
}

TEST(PreferenceRatingTest, SmoothnessFallsWithRipple) {
  std::vector<double> rippled = Tilted(-1.0);
  for (size_t i = 0; i < rippled.size(); ++i) rippled[i] += (i % 2 ? 1.0 : -1.0);
  const std::vector<double> tilt = Tilted(-1.0);
  const PreferenceRating r = RateCurves(tilt, tilt, tilt, rippled);
  EXPECT_LT(r.smPredictedInRoom, 0.9);
  EXPECT_NEAR(r.nbdPredictedInRoom, 1.0, 0.03);
}

// A second-order high-pass at 60 Hz: |H|^2 = f^4 / (f^4 + 60^4) reaches
// -6 dB at 45.7 Hz, between grid points 23 (44.3 Hz) and 24 (45.9 Hz);
// the first point at or below -6 dB searching down from 300 Hz is 23.
// A notch at 150 Hz that dips below -6 dB is found first.
TEST(PreferenceRatingTest, LowFrequencyExtensionSearchesDownFromThreeHundredHertz) {
  const std::vector<double> f = RatingFrequencies();
  const std::vector<double> flat(kRatingPointCount, 0.0);
  std::vector<double> highPass(kRatingPointCount);
  for (int i = 0; i < kRatingPointCount; ++i) {
    const double x = std::pow(f[i] / 60.0, 4.0);
    highPass[i] = 10.0 * std::log10(x / (1.0 + x));
  }
  PreferenceRating r = RateCurves(flat, flat, highPass, flat);
  EXPECT_DOUBLE_EQ(r.lowFrequencyHz, f[23]);
  EXPECT_NEAR(r.lfx, std::log10(f[23]), 1e-12);

  std::vector<double> notched = highPass;
  int notch = 0;
  while (f[notch] < 150.0) ++notch;
  notched[notch] = -8.0;
  r = RateCurves(flat, flat, notched, flat);
  EXPECT_DOUBLE_EQ(r.lowFrequencyHz, f[notch]);
}

// A published loudspeaker's curves give its published rating. The
// publication computed the terms on the measurement's own frequency points
// (denser in the bass): on this grid NBD comes out 0.02 lower, SM 0.05
// lower, LFX one grid step lower (47.6 Hz against 51 Hz) and the rating
// 0.15 higher (4.21 against 4.06; 6.44 against 6.42 with a subwoofer).
TEST(PreferenceRatingTest, PublishedCurvesGiveThePublishedRating) {
  std::ifstream in(std::string(ZEPHON_SOURCE_DIR) +
                   "/tests/core/responses/data/adam_t5v_cea2034.txt");
  std::vector<double> f, on, lw, sp, pir;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double freq = 0.0, o = 0.0, l = 0.0, e = 0.0, p = 0.0;
    s >> freq >> o >> l >> e >> p;
    f.push_back(freq);
    on.push_back(o);
    lw.push_back(l);
    sp.push_back(p);
    // The estimated in-room response, in power, as the standard forms it.
    pir.push_back(10.0 * std::log10(0.12 * std::pow(10.0, l / 10.0) +
                                    0.44 * std::pow(10.0, e / 10.0) +
                                    0.44 * std::pow(10.0, p / 10.0)));
  }
  ASSERT_EQ(f.size(), 194u);
  const PreferenceRating r = RateCurves(OnRatingGrid(f, on), OnRatingGrid(f, lw),
                                        OnRatingGrid(f, sp), OnRatingGrid(f, pir));
  EXPECT_NEAR(r.nbdOnAxis, 0.435, 0.03);
  EXPECT_NEAR(r.nbdPredictedInRoom, 0.421, 0.03);
  EXPECT_NEAR(r.smPredictedInRoom, 0.47, 0.06);
  EXPECT_NEAR(r.lowFrequencyHz, 51.0, 4.0);
  EXPECT_NEAR(r.rating, 4.06, 0.2);
  EXPECT_NEAR(r.ratingWithSubwoofer, 6.42, 0.2);
}

}  // namespace
}  // namespace zephon
