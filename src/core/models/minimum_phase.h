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
#include <memory>
#include <vector>

namespace zephon {

// Samples from 0 to the Nyquist frequency (N = 2^16): 0.73 Hz apart at the
// least Nyquist frequency, fine enough for the lowest band a driver has.
inline constexpr int kMinimumPhaseLog2Points = 16;

// The arrays and FFTW plans of the two transforms, made the first time a
// size is asked for and reused by every curve after it: making the plans
// costs more than the transforms themselves. The caller owns it for as long
// as it derives phases (a computation, a loaded system, a run of many
// files); every curve gives the same phase with it as without it, since a
// plan does not depend on the values it transforms.
//
// Threads: one object serves one thread at a time. FFTW's planner is shared
// by the whole process and is not safe to call from two threads at once, so
// objects of different threads must not make their first plan of a size at
// the same time; the program derives its phases on one thread.
class MinimumPhaseTransforms {
 public:
  MinimumPhaseTransforms();
  ~MinimumPhaseTransforms();
  MinimumPhaseTransforms(const MinimumPhaseTransforms&) = delete;
  MinimumPhaseTransforms& operator=(const MinimumPhaseTransforms&) = delete;

  // The arrays and plans for 2^log2Points samples up to Nyquist.
  struct Size;
  Size& For(int log2Points);

 private:
  std::vector<std::unique_ptr<Size>> sizes_;
};

class MinimumPhase {
 public:
  // lnMagnitude(f) is taken at f = k x nyquistHz / N for k = 1..N, and at
  // half the first step for k = 0 (where a log frequency has no value). It
  // must be finite; the caller extends the data beyond its band. The
  // transforms are done with those of transforms.
  MinimumPhase(const std::function<double(double)>& lnMagnitude, double nyquistHz,
               MinimumPhaseTransforms& transforms,
               int log2Points = kMinimumPhaseLog2Points);

  // The phase at f: linear between the samples, the last one beyond Nyquist.
  double At(double f) const;

 private:
  double stepHz_ = 1.0;
  std::vector<double> phase_;  // phase_[k] at k x stepHz_
};

}  // namespace zephon

#endif  // ZEPHON_MODELS_MINIMUM_PHASE_H_
