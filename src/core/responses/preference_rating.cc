/*
 * Scores four curves given on one fixed 200-point grid. RatePreference reduces them to two band
 * deviations, a bass limit and a straightness figure, then runs these through a linear formula
 * twice, the second time with a fixed bass term. The helpers take a level's frequency from its
 * index alone, so curves on another grid have to pass through OnRatingGrid first.
 */
#include "core/responses/preference_rating.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephon {
namespace {

constexpr double kBandReferenceHz = 1290.0;
constexpr double kSubwooferLfx = 1.1613680022349748;  // log10(14.5)

// Twenty steps per octave: i = 20 gives 40 Hz and i = 199 about 19.78 kHz.
double RatingFrequency(int i) { return 20.0 * std::exp2(i / 20.0); }

// The mean over the NBD bands of each band's mean absolute deviation.
double NarrowBandDeviation(std::span<const double> levels) {
  double sum = 0.0;
  int bands = 0;
  for (int k = -7; k <= 6; ++k) {
    const double centre = kBandReferenceHz * std::exp2(k / 2.0);
    const double low = centre / std::exp2(0.25);
    const double high = centre * std::exp2(0.25);
    double mean = 0.0;
    int n = 0;
    for (int i = 0; i < kRatingPointCount; ++i) {
      const double f = RatingFrequency(i);
      // For k = 0 the limits are about 1085 and 1534 Hz, which hold the ten points i = 116 to 125.
      if (f >= low && f <= high) {
        mean += levels[i];
        ++n;
      }
    }
    // Guards the divisions by n below should the grid or the bands change.
    if (n == 0) continue;
    mean /= n;
    double deviation = 0.0;
    for (int i = 0; i < kRatingPointCount; ++i) {
      const double f = RatingFrequency(i);
      if (f >= low && f <= high) deviation += std::abs(levels[i] - mean);
    }
    sum += deviation / n;
    ++bands;
  }
  return sum / bands;
}

double LowFrequencyExtensionHz(std::span<const double> listeningWindow,
                               std::span<const double> soundPower) {
  double mean = 0.0;
  int n = 0;
  for (int i = 0; i < kRatingPointCount; ++i) {
    const double f = RatingFrequency(i);
    if (f >= 300.0 && f <= 10000.0) {
      mean += listeningWindow[i];
      ++n;
    }
  }
  // A window mean of 85 dB puts the threshold at 79 dB.
  const double threshold = mean / n - 6.0;
  // Start at the last grid point below 300 Hz, i = 78 or about 298.6 Hz.
  int i = 0;
  while (i + 1 < kRatingPointCount && RatingFrequency(i + 1) < 300.0) ++i;
  for (; i >= 0; --i) {
    // The result is a grid frequency; the crossing is not interpolated.
    if (soundPower[i] <= threshold) return RatingFrequency(i);
  }
  return RatingFrequency(0);
}

double Smoothness(std::span<const double> levels) {
  double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
  int n = 0;
  for (int i = 0; i < kRatingPointCount; ++i) {
    const double f = RatingFrequency(i);
    if (f < 100.0 || f > 16000.0) continue;
    const double x = std::log(f);
    const double y = levels[i];
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
    ++n;
  }
  // Covariance and variances share a factor n squared, which cancels in the quotient, so none of
  // them is divided by n.
  const double cov = n * sxy - sx * sy;
  const double varX = n * sxx - sx * sx;
  const double varY = n * syy - sy * sy;
  // A level that does not change at all lies on its line exactly.
  if (varY <= 0.0) return 1.0;
  return cov * cov / (varX * varY);
}

// A lower bass limit raises the score: 40 Hz (lfx 1.602) costs about 6.90, 14.5 Hz about 5.01.
double Rating(double nbdOn, double nbdPir, double lfx, double smPir) {
  return 12.69 - 2.49 * nbdOn - 2.99 * nbdPir - 4.31 * lfx + 2.32 * smPir;
}

}  // namespace

std::vector<double> RatingFrequencies() {
  std::vector<double> f(kRatingPointCount);
  for (int i = 0; i < kRatingPointCount; ++i) f[i] = RatingFrequency(i);
  return f;
}

std::vector<double> OnRatingGrid(std::span<const double> frequenciesHz,
                                 std::span<const double> levelsDb) {
  assert(!frequenciesHz.empty() && frequenciesHz.size() == levelsDb.size());
  std::vector<double> out(kRatingPointCount);
  const size_t last = frequenciesHz.size() - 1;
  for (int i = 0; i < kRatingPointCount; ++i) {
    const double f = RatingFrequency(i);
    if (f <= frequenciesHz[0]) {
      out[i] = levelsDb[0];
    } else if (f >= frequenciesHz[last]) {
      out[i] = levelsDb[last];
    } else {
      // The two end cases above leave j between 1 and last, with frequenciesHz[j - 1] <= f <
      // frequenciesHz[j], so the divisor below is not zero.
      const size_t j = static_cast<size_t>(
          std::upper_bound(frequenciesHz.begin(), frequenciesHz.end(), f) -
          frequenciesHz.begin());
      const double t = std::log(f / frequenciesHz[j - 1]) /
                       std::log(frequenciesHz[j] / frequenciesHz[j - 1]);
      out[i] = levelsDb[j - 1] + t * (levelsDb[j] - levelsDb[j - 1]);
    }
  }
  return out;
}

PreferenceRating RatePreference(const RatingCurves& curves) {
  assert(curves.onAxis.size() == kRatingPointCount &&
         curves.listeningWindow.size() == kRatingPointCount &&
         curves.soundPower.size() == kRatingPointCount &&
         curves.predictedInRoom.size() == kRatingPointCount);
  PreferenceRating r;
  r.nbdOnAxis = NarrowBandDeviation(curves.onAxis);
  r.nbdPredictedInRoom = NarrowBandDeviation(curves.predictedInRoom);
  r.lowFrequencyHz = LowFrequencyExtensionHz(curves.listeningWindow, curves.soundPower);
  r.lfx = std::log10(r.lowFrequencyHz);
  r.smPredictedInRoom = Smoothness(curves.predictedInRoom);
  r.rating = Rating(r.nbdOnAxis, r.nbdPredictedInRoom, r.lfx, r.smPredictedInRoom);
  r.ratingWithSubwoofer =
      Rating(r.nbdOnAxis, r.nbdPredictedInRoom, kSubwooferLfx, r.smPredictedInRoom);
  return r;
}

}  // namespace zephon
