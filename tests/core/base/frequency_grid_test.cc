/*
 * Checks how frequency grids are laid out, from single points to whole grids. FrequencyPoint gives
 * one value, RebuildFrequencyGrid fills a grid together with its weights, and MakeFrequencyGrid
 * and MakeOctaveGrid return a new grid from the analysis settings. Points are numbered from 1 to
 * count, with entry 0 left unused, so a grid of n points needs n + 1 entries and has n - 1
 * subintervals. The octave grid takes its number of subintervals from OctaveSubintervals instead
 * of from the settings.
 */
#include "core/base/frequency_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace zephon {
namespace {

TEST(FrequencyPoint, DefaultGridPoints) {
  struct Case {
    const char* scale;
    int index;
    float hz;
  };
  // LOG: 20 x 1000^((i - 1) / 49); LIN: 20 + (i - 1) x 19980 / 49.
  const Case cases[] = {
      {"LOG", 1, 20.0f},
      {"LOG", 2, 23.027908f},
      {"LOG", 50, 20000.0f},
      {"LIN", 1, 20.0f},
      {"LIN", 2, 427.7551f},
      {"LIN", 50, 20000.0f},
      {"LOGARITHMIC", 2, 23.027908f},
      {"XYZ", 7, 20.0f},
  };
  // The tolerance is about two steps of a single: 4e-6 at 20 Hz and 0.004 at 20000 Hz. A longer
  // name such as LOGARITHMIC works as LOG, and an unknown scale gives the lower limit at point 7.
  for (const Case& c : cases) {
    EXPECT_NEAR(FrequencyPoint(c.scale, 49, c.index, 20.0f, 20000.0f), c.hz, c.hz * 2e-7)
        << c.scale << " point " << c.index;
  }
}

TEST(FrequencyPoint, LogPointsShareOneRatio) {
  // The range of 1000 is 10^3 spread over 49 steps, so neighbours differ by a factor of about
  // 1.1514.
  const double step = std::pow(10.0, 3.0 / 49.0);
  for (int i = 2; i <= 50; ++i) {
    const double ratio =
        static_cast<double>(FrequencyPoint("LOG", 49, i, 20.0f, 20000.0f)) /
        FrequencyPoint("LOG", 49, i - 1, 20.0f, 20000.0f);
    EXPECT_NEAR(ratio, step, 1e-5) << i;
  }
}

// A grid with its weights, both indexed from 1. The reference only shortens access to the points;
// a copy of a Grid would keep referring to the frequencies of the original, so the tests build
// each one in place.
struct Grid {
  FrequencyGrid points;
  std::array<float, kMaxFrequencyPoints + 1> weighting{};
  const std::vector<float>& frequency = points.frequency;
};

TEST(RebuildFrequencyGrid, OnePointIsTheSingleFrequencyWhateverTheRange) {
  // Both scale formulas divide by the number of subintervals, which is 0 here, so a single point
  // has to bypass them and ignore fMin and fMax.
  for (const char* scale : {"LOG", "LIN"}) {
    AnalysisSettings analysis;
    analysis.subintervals = 0;
    analysis.pointCount = 1;
    analysis.scale = scale;
    analysis.singleFrequency = 1234.5f;
    Grid grid;
    grid.weighting[2] = -1.0f;
    RebuildFrequencyGrid(analysis, grid.points, grid.weighting);
    EXPECT_EQ(grid.frequency[1], 1234.5f);
    EXPECT_EQ(grid.weighting[1], 1.0f);
    EXPECT_EQ(grid.points.count, 1);
    EXPECT_EQ(grid.weighting[2], -1.0f) << "only the one point's weight is reset";
  }
}

TEST(RebuildFrequencyGrid, TwoPointsAreTheLimitsOnEitherScale) {
  for (const char* scale : {"LOG", "LIN"}) {
    AnalysisSettings analysis;
    analysis.subintervals = 1;
    analysis.pointCount = 2;
    analysis.scale = scale;
    analysis.fMin = 50.0f;
    analysis.fMax = 5000.0f;
    Grid grid;
    RebuildFrequencyGrid(analysis, grid.points, grid.weighting);
    EXPECT_NEAR(grid.frequency[1], 50.0f, 1e-5f) << scale;
    EXPECT_NEAR(grid.frequency[2], 5000.0f, 1e-3f) << scale;
    EXPECT_EQ(grid.weighting[2], 1.0f);
  }
}

TEST(RebuildFrequencyGrid, FullGridFillsEveryPointAndWeight) {
  AnalysisSettings analysis;
  analysis.subintervals = 100;
  analysis.pointCount = 101;
  Grid grid;
  // Starting from 0 shows which weights the rebuild sets: 1 to 101 become 1, and the unused entry
  // 0 stays as it was.
  grid.weighting.fill(0.0f);
  RebuildFrequencyGrid(analysis, grid.points, grid.weighting);
  EXPECT_EQ(grid.frequency[0], 0.0f);
  EXPECT_EQ(grid.weighting[0], 0.0f);
  EXPECT_NEAR(grid.frequency[101], 20000.0f, 0.01f);
  for (int i = 1; i <= 101; ++i) {
    EXPECT_EQ(grid.weighting[i], 1.0f) << i;
    if (i > 1) {
      EXPECT_GT(grid.frequency[i], grid.frequency[i - 1]) << i;
    }
  }
}

// The saved settings keep 100 subintervals; the grid a computation takes
// goes to 2000.
TEST(MakeFrequencyGrid, TakesPastTheSettingsLimitWhichStillRefuses101Subintervals) {
  Settings settings;
  settings.analysis.subintervals = kMaxFrequencyPoints - 1;
  settings.analysis.pointCount = kMaxFrequencyPoints;
  EXPECT_TRUE(SettingsWithinLimits(settings));
  settings.analysis.subintervals = kMaxFrequencyPoints;
  settings.analysis.pointCount = kMaxFrequencyPoints + 1;
  EXPECT_FALSE(SettingsWithinLimits(settings));

  settings.analysis.subintervals = kMaxGridPoints - 1;
  settings.analysis.pointCount = kMaxGridPoints;
  const FrequencyGrid grid = MakeFrequencyGrid(settings.analysis);
  ASSERT_EQ(grid.count, kMaxGridPoints);
  ASSERT_EQ(grid.frequency.size(), static_cast<size_t>(kMaxGridPoints + 1));
  EXPECT_EQ(grid.frequency[1], settings.analysis.fMin);
  EXPECT_NEAR(grid.frequency[kMaxGridPoints], settings.analysis.fMax, 0.01f);
  // With 2000 steps the ratio between neighbours is still about 1.0035, far more than the rounding
  // of a single, so two equal points would mean an error. ASSERT stops at the first one.
  for (int i = 2; i <= grid.count; ++i) {
    ASSERT_GT(grid.frequency[i], grid.frequency[i - 1]) << i;
  }
}

TEST(MakeOctaveGrid, StepsOfTheNearestWholeFractionOfAnOctaveFromEndToEnd) {
  struct Case {
    int perOctave;
    float fMin, fMax;
    int subintervals;
  };
  const Case cases[] = {
      {96, 20.0f, 20000.0f, 957},  // 9.966 octaves
      {3, 20.0f, 20480.0f, 30},    // exactly 10 octaves: third-octave steps
      {1, 1000.0f, 1400.0f, 1},    // half an octave still has two points
      {96, 20.0f, 20480.0f, 960},
  };
  for (const Case& c : cases) {
    // The count is perOctave x log2(fMax / fMin), rounded: 96 x 9.966 = 956.7 gives 957. For 1000
    // to 1400 Hz it is 0.49, which would round to 0, so it is held at 1.
    EXPECT_EQ(OctaveSubintervals(c.perOctave, c.fMin, c.fMax), c.subintervals)
        << c.perOctave << " " << c.fMax;
    AnalysisSettings analysis;
    analysis.scale = "LIN";  // not used: the grid is LOG
    analysis.fMin = c.fMin;
    analysis.fMax = c.fMax;
    const FrequencyGrid grid = MakeOctaveGrid(analysis, c.perOctave);
    ASSERT_EQ(grid.count, c.subintervals + 1);
    EXPECT_EQ(grid.frequency[1], c.fMin);
    EXPECT_NEAR(grid.frequency[grid.count], c.fMax, c.fMax * 1e-5f);
  }
  // Ten exact octaves in thirds: 20 x 2^(i/3), the preferred third-octave
  // centres to within rounding.
  AnalysisSettings analysis;
  analysis.fMin = 20.0f;
  analysis.fMax = 20480.0f;
  const FrequencyGrid thirds = MakeOctaveGrid(analysis, 3);
  for (int i = 0; i <= 30; ++i) {
    EXPECT_NEAR(thirds.frequency[i + 1], 20.0 * std::exp2(i / 3.0),
                20.0 * std::exp2(i / 3.0) * 1e-5)
        << i;
  }
  // More than a grid holds is for the caller to refuse.
  EXPECT_GT(OctaveSubintervals(96, 0.1f, 1.0e6f), kMaxGridPoints - 1);
}

}  // namespace
}  // namespace zephon
