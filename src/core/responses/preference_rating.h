// The predicted preference rating of a loudspeaker from its CTA-2034-A
// curves, after S. E. Olive, "A Multiple Regression Model for Predicting
// Loudspeaker Preference Using Objective Measurements: Part II -
// Development of the Model", AES 117th Convention, preprint 6190 (2004):
//
//   rating = 12.69 - 2.49 NBD_ON - 2.99 NBD_PIR - 4.31 LFX + 2.32 SM_PIR
//
// and, with an ideal subwoofer, the same with LFX = log10(14.5 Hz).
//
// The terms are computed on the rating's own grid f_i = 20 x 2^(i/20) Hz,
// i = 0..199 (20 Hz to 19.3 kHz), whatever grid the curves were analysed
// on; the rating moves by 0.1 to 0.2 with other grid or band choices.
//
// - NBD (narrow-band deviation, dB): over the half-octave bands whose
//   centres 1290 x 2^(k/2) Hz lie within 100 Hz .. 12 kHz (k = -7..6,
//   114 Hz to 10.3 kHz), the mean over the bands of each band's mean
//   absolute deviation from its own mean level; a band holds the grid
//   points from centre / 2^(1/4) to centre x 2^(1/4).
// - LFX: log10 of the first frequency below 300 Hz, searching downward,
//   at which the sound power is 6 dB or more below the listening window's
//   mean level over 300 Hz .. 10 kHz; the grid's lowest frequency when the
//   sound power stays above that level down to it.
// - SM (smoothness): r^2 of the least-squares line through the predicted
//   in-room level against log frequency over 100 Hz .. 16 kHz.
//
// Levels in dB, frequencies in Hz.
#ifndef ZEPHON_RESPONSES_PREFERENCE_RATING_H_
#define ZEPHON_RESPONSES_PREFERENCE_RATING_H_

#include <span>
#include <vector>

namespace zephon {

inline constexpr int kRatingPointCount = 200;

// The rating grid: 20 x 2^(i/20) Hz for i = 0 .. kRatingPointCount - 1.
std::vector<double> RatingFrequencies();

// levelsDb given at frequenciesHz (ascending) resampled to the rating grid,
// linearly in log frequency; held at the end values outside the given range.
std::vector<double> OnRatingGrid(std::span<const double> frequenciesHz,
                                 std::span<const double> levelsDb);

// The four curves the rating needs, each on the rating grid, in dB.
struct RatingCurves {
  std::span<const double> onAxis;
  std::span<const double> listeningWindow;
  std::span<const double> soundPower;
  std::span<const double> predictedInRoom;
};

struct PreferenceRating {
  double nbdOnAxis = 0.0;           // dB
  double nbdPredictedInRoom = 0.0;  // dB
  double lfx = 0.0;                 // log10 of lowFrequencyHz
  double lowFrequencyHz = 0.0;
  double smPredictedInRoom = 0.0;
  double rating = 0.0;
  double ratingWithSubwoofer = 0.0;
};

PreferenceRating RatePreference(const RatingCurves& curves);

}  // namespace zephon

#endif  // ZEPHON_RESPONSES_PREFERENCE_RATING_H_
