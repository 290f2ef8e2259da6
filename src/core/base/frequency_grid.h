// The analysis frequencies. Frequencies in Hz, stored single precision.
#ifndef ZEPHON_BASE_FREQUENCY_GRID_H_
#define ZEPHON_BASE_FREQUENCY_GRID_H_

#include <span>
#include <string_view>
#include <vector>

#include "core/base/settings.h"
#include "core/base/units.h"

namespace zephon {

// The frequencies of one analysis: points 1..count (slot 0 unused), in Hz,
// count at most kMaxGridPoints. frequency holds count + 1 slots, and never
// fewer than a grid of the settings needs, so that a grid filled point by
// point within kMaxFrequencyPoints needs no sizing.
struct FrequencyGrid {
  int count = 0;
  std::vector<float> frequency = std::vector<float>(kMaxFrequencyPoints + 1);

  // omega of point k in rad/s, rounded to single.
  float Omega(int k) const { return static_cast<float>(kTwoPi * frequency[k]); }
  bool operator==(const FrequencyGrid&) const = default;
};

// The frequency of point index (1-based) of a grid of subintervals steps from
// fMin to fMax. "LOG": fMin x 10^((index - 1) x log10(fMax / fMin) /
// subintervals), each intermediate rounded to single precision; "LIN": fMin +
// (index - 1) x (fMax - fMin) / subintervals; any other scale gives fMin.
// Only the first three characters of scale count. subintervals must be >= 1.
float FrequencyPoint(std::string_view scale, int subintervals, int index, float fMin,
                     float fMax);

// The grid the settings ask for: pointCount points from FrequencyPoint, or,
// with fewer than two points (or no subintervals), the one point
// singleFrequency. pointCount may go past the settings' limit up to
// kMaxGridPoints: the computation takes such a grid, ZEPHON.CFG does not.
FrequencyGrid MakeFrequencyGrid(const AnalysisSettings& analysis);

// The subintervals of a LOG grid from fMin to fMax whose step is nearest to
// 1/pointsPerOctave of an octave: pointsPerOctave x log2(fMax / fMin),
// rounded, and at least 1. It may exceed what a grid holds (kMaxGridPoints
// - 1); the caller refuses such a request. pointsPerOctave >= 1, fMin < fMax.
int OctaveSubintervals(int pointsPerOctave, float fMin, float fMax);

// The LOG grid of OctaveSubintervals steps over the settings' fMin..fMax (the
// settings' scale and subintervals are not used). Its points are those of
// MakeFrequencyGrid for that many subintervals, so both ends are fMin and
// fMax exactly and a grid whose subintervals divide it shares its points:
// 96 points an octave over 20 Hz to 20 kHz are 957 subintervals, 958 points,
// a step of 1.00724 (1/96.03 octave). OctaveSubintervals must fit the grid.
FrequencyGrid MakeOctaveGrid(const AnalysisSettings& analysis, int pointsPerOctave);

// Sets the weighting of the grid's points 1..count to 1.0 (weighting needs
// count + 1 slots; slot 0 is left alone).
void ResetWeighting(const FrequencyGrid& grid, std::span<float> weighting);

// A new grid from the settings, with the weighting of its points reset.
void RebuildFrequencyGrid(const AnalysisSettings& analysis, FrequencyGrid& grid,
                          std::span<float> weighting);

}  // namespace zephon

#endif  // ZEPHON_BASE_FREQUENCY_GRID_H_
