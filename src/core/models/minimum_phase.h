// The minimum phase of a magnitude response. A causal, minimum-phase
// response is fixed by its magnitude: its phase is the Hilbert transform of
// ln|H|. It is computed by the folded real cepstrum (Oppenheim and Schafer,
// "Discrete-Time Signal Processing", homomorphic systems):
//
//   1. sample ln|H| at N + 1 points from 0 to the Nyquist frequency;
//   2. c = the inverse FFT of that even spectrum over 2N points;
//   3. fold: keep c[0] and c[N], double c[1..N-1], zero the rest;
//   4. the imaginary part of the FFT of the folded cepstrum is the phase.
//
// Frequencies in Hz, phases in radians. The FFTs are FFTW's.
#ifndef ZEPHON_MODELS_MINIMUM_PHASE_H_
#define ZEPHON_MODELS_MINIMUM_PHASE_H_

#include <functional>
#include <vector>

namespace zephon {

// Samples from 0 to the Nyquist frequency (N = 2^16): 0.73 Hz apart at the
// least Nyquist frequency, fine enough for the lowest band a driver has.
inline constexpr int kMinimumPhaseLog2Points = 16;

class MinimumPhase {
 public:
  // lnMagnitude(f) is taken at f = k x nyquistHz / N for k = 1..N, and at
  // half the first step for k = 0 (where a log frequency has no value). It
  // must be finite; the caller extends the data beyond its band.
  MinimumPhase(const std::function<double(double)>& lnMagnitude, double nyquistHz,
               int log2Points = kMinimumPhaseLog2Points);

  // The phase at f: linear between the samples, the last one beyond Nyquist.
  double At(double f) const;

 private:
  double stepHz_ = 1.0;
  std::vector<double> phase_;  // phase_[k] at k x stepHz_
};

}  // namespace zephon

#endif  // ZEPHON_MODELS_MINIMUM_PHASE_H_
