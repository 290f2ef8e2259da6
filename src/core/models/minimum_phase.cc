#include "core/models/minimum_phase.h"

#include <fftw3.h>

#include <cassert>
#include <cmath>

namespace zephon {
namespace {

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
template <typename T>
using FftwArray = std::unique_ptr<T[], FftwFree>;

struct PlanDestroy {
  void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};
using Plan = std::unique_ptr<fftw_plan_s, PlanDestroy>;

}  // namespace

struct MinimumPhaseTransforms::Size {
  explicit Size(int log2) : log2Points(log2), n(1 << log2), m(2 * n) {
    spectrum.reset(fftw_alloc_complex(n + 1));
    cepstrum.reset(fftw_alloc_real(m));
    // FFTW_ESTIMATE plans without trying transforms on the arrays, so the
    // plans do not depend on what the arrays hold.
    inverse.reset(fftw_plan_dft_c2r_1d(m, spectrum.get(), cepstrum.get(), FFTW_ESTIMATE));
    forward.reset(fftw_plan_dft_r2c_1d(m, cepstrum.get(), spectrum.get(), FFTW_ESTIMATE));
  }

  int log2Points;
  int n;
  int m;
  FftwArray<fftw_complex> spectrum;
  FftwArray<double> cepstrum;
  Plan inverse;
  Plan forward;
};

MinimumPhaseTransforms::MinimumPhaseTransforms() = default;
MinimumPhaseTransforms::~MinimumPhaseTransforms() = default;

MinimumPhaseTransforms::Size& MinimumPhaseTransforms::For(int log2Points) {
  for (const std::unique_ptr<Size>& size : sizes_) {
    if (size->log2Points == log2Points) return *size;
  }
  sizes_.push_back(std::make_unique<Size>(log2Points));
  return *sizes_.back();
}

MinimumPhase::MinimumPhase(const std::function<double(double)>& lnMagnitude,
                           double nyquistHz, MinimumPhaseTransforms& transforms,
                           int log2Points) {
  assert(nyquistHz > 0.0 && log2Points >= 2 && log2Points <= 24);
  MinimumPhaseTransforms::Size& size = transforms.For(log2Points);
  const int n = size.n;
  const int m = size.m;
  fftw_complex* spectrum = size.spectrum.get();
  double* cepstrum = size.cepstrum.get();
  stepHz_ = nyquistHz / n;

  // 1. The even spectrum ln|H| (only its first half is given to a c2r
  // transform). Every entry is written: the c2r transform overwrites its
  // input, and the arrays hold the last curve's values.
  for (int k = 0; k <= n; ++k) {
    const double f = k == 0 ? 0.5 * stepHz_ : k * stepHz_;
    spectrum[k][0] = lnMagnitude(f);
    spectrum[k][1] = 0.0;
  }
  // 2. The real cepstrum; FFTW leaves out the 1/m of the inverse transform.
  fftw_execute(size.inverse.get());
  // 3. Folding makes it causal: the cepstrum of the minimum-phase response.
  const double scale = 1.0 / m;
  cepstrum[0] *= scale;
  cepstrum[n] *= scale;
  for (int i = 1; i < n; ++i) cepstrum[i] *= 2.0 * scale;
  for (int i = n + 1; i < m; ++i) cepstrum[i] = 0.0;
  // 4. Its spectrum is ln H of the minimum-phase response.
  fftw_execute(size.forward.get());
  phase_.resize(n + 1);
  for (int k = 0; k <= n; ++k) phase_[k] = spectrum[k][1];
}

double MinimumPhase::At(double f) const {
  const double x = f / stepHz_;
  if (!(x > 0.0)) return phase_.front();
  const double last = static_cast<double>(phase_.size() - 1);
  if (x >= last) return phase_.back();
  const auto k = static_cast<size_t>(x);
  const double t = x - static_cast<double>(k);
  return phase_[k] + t * (phase_[k + 1] - phase_[k]);
}

}  // namespace zephon
