/*
 * Turns the analysis settings into frequencies, one single-precision value a point. A grid goes
 * through MakeFrequencyGrid, which asks FrequencyPoint for each point or falls back to the single
 * frequency. The octave grid only swaps scale and step count in a copy of the settings and takes
 * the same path. Weighting is reset after the grid exists, because the grid's count decides how
 * many slots are set.
 */
#include "core/base/frequency_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/base/single_precision.h"

namespace zephon {

float FrequencyPoint(std::string_view scale, int subintervals, int index, float fMin,
                     float fMax) {
  assert(subintervals >= 1);
  const std::string_view kind = scale.substr(0, 3);
  if (kind == "LOG") {
    // For 20 to 20000 Hz in 3 subintervals, ratio is 1000 and decades 3; index 2 then has exponent
    // 1, factor 10 and frequency 200. Dropping one of the roundings to float could change a
    // point's last bit.
    const float ratio = static_cast<float>(static_cast<double>(fMax) / fMin);
    const float decades = Log10(ratio);
    const float exponent =
        static_cast<float>(static_cast<double>(index - 1) * decades / subintervals);
    const float factor = Power(10.0f, exponent);
    return static_cast<float>(static_cast<double>(factor) * fMin);
  }
  if (kind == "LIN") {
    // Worked in double and rounded once: 20 to 100 in 4 subintervals puts index 3 at 20 + 2 x 80 /
    // 4 = 60.
    return static_cast<float>(fMin + static_cast<double>(index - 1) *
                                         (static_cast<double>(fMax) - fMin) /
                                         subintervals);
  }
  return fMin;
}

FrequencyGrid MakeFrequencyGrid(const AnalysisSettings& analysis) {
  FrequencyGrid grid;
  const int points = analysis.pointCount;
  assert(points >= 1 && points <= kMaxGridPoints);
  if (points >= 2 && analysis.subintervals >= 1) {
    grid.count = points;
    // Point i sits in slot i, so the last one needs points + 1 slots; max keeps a small grid from
    // shrinking the default vector.
    grid.frequency.resize(std::max<size_t>(grid.frequency.size(), points + 1));
    for (int i = 1; i <= points; ++i) {
      grid.frequency[i] = FrequencyPoint(analysis.scale, analysis.subintervals, i,
                                         analysis.fMin, analysis.fMax);
    }
  } else {
    grid.count = 1;
    grid.frequency[1] = analysis.singleFrequency;
  }
  return grid;
}

int OctaveSubintervals(int pointsPerOctave, float fMin, float fMax) {
  assert(pointsPerOctave >= 1 && fMin > 0.0f && fMin < fMax);
  const double steps = pointsPerOctave * std::log2(static_cast<double>(fMax) / fMin);
  // Three points an octave over 20 to 20000 Hz give 29.9 steps, hence 30. A very narrow range
  // rounds to 0, and the floor of 1 keeps FrequencyPoint from dividing by zero.
  return std::max(1, static_cast<int>(std::lround(steps)));
}

FrequencyGrid MakeOctaveGrid(const AnalysisSettings& analysis, int pointsPerOctave) {
  AnalysisSettings octave = analysis;
  const int subintervals =
      OctaveSubintervals(pointsPerOctave, analysis.fMin, analysis.fMax);
  // Checked while still an int, before the narrowing to int16_t below; strictly less, since the
  // grid has one point more than subintervals.
  assert(subintervals < kMaxGridPoints);
  octave.scale = "LOG";
  octave.subintervals = static_cast<int16_t>(subintervals);
  octave.pointCount = static_cast<int16_t>(subintervals + 1);
  return MakeFrequencyGrid(octave);
}

void ResetWeighting(const FrequencyGrid& grid, std::span<float> weighting) {
  assert(static_cast<size_t>(grid.count) < weighting.size());
  for (int i = 1; i <= grid.count; ++i) weighting[i] = 1.0f;
}

void RebuildFrequencyGrid(const AnalysisSettings& analysis, FrequencyGrid& grid,
                          std::span<float> weighting) {
  grid = MakeFrequencyGrid(analysis);
  ResetWeighting(grid, weighting);
}

}  // namespace zephon
