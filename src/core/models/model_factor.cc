/*
 * Evaluates polynomials on the imaginary axis and divides complex numbers into factors. A failed
 * guard, a zero denominator or a result that is not finite yields an empty factor. The wide
 * Quotient hands over to the single-precision one when its operands fit, and both end in Checked,
 * so a factor that is returned holds finite parts.
 */
#include "core/models/model_factor.h"

#include <cfloat>
#include <complex>

#include "core/base/complex_arithmetic.h"

namespace zephon {

// Coefficients rise in power from the constant term. For {1, 2, 1} at r = 2 the terms 1, 4 and 4
// give re = 1 - 4 = -3 and im = 4.
WideComplex PolynomialAtJr(std::span<const double> coefficients, double r) {
  // j^i cycles through 1, j, -1, -j.
  double re = 0.0, im = 0.0, power = 1.0;
  for (size_t i = 0; i < coefficients.size(); ++i) {
    const double term = coefficients[i] * power;
    switch (i % 4) {
      case 0:
        re += term;
        break;
      case 1:
        im += term;
        break;
      case 2:
        re -= term;
        break;
      case 3:
        im -= term;
        break;
    }
    power *= r;
  }
  return {re, im};
}

Factor Checked(Complex value, const DivisionGuard& guard) {
  if (guard.Failed() || !std::isfinite(value.re) || !std::isfinite(value.im))
    return std::nullopt;
  return value;
}

Factor Quotient(Complex n, Complex d, const DivisionGuard& guard) {
  if (guard.Failed()) return std::nullopt;
  if (!std::isfinite(n.re) || !std::isfinite(n.im) || !std::isfinite(d.re) ||
      !std::isfinite(d.im)) {
    return std::nullopt;
  }
  if (d.re == 0.0f && d.im == 0.0f) return std::nullopt;
  // Formed in double so that the test itself cannot overflow: d = 1e20 gives 1e40, above FLT_MAX,
  // and d = 1e-30 gives 1e-60, which is 0 in single.
  const double size = static_cast<double>(d.re) * d.re + static_cast<double>(d.im) * d.im;
  if (size <= FLT_MAX && static_cast<float>(size) > 0.0f)
    return Checked(ComplexOp(n, '/', d));
  // |d|^2 leaves the range of single precision (steep filters far from
  // their corner): the quotient itself is still representable.
  const std::complex<double> q =
      std::complex<double>(n.re, n.im) / std::complex<double>(d.re, d.im);
  return Checked({static_cast<float>(q.real()), static_cast<float>(q.imag())});
}

Factor Quotient(WideComplex n, WideComplex d, const DivisionGuard& guard) {
  if (guard.Failed()) return std::nullopt;
  const Complex ns{static_cast<float>(n.re), static_cast<float>(n.im)};
  const Complex ds{static_cast<float>(d.re), static_cast<float>(d.im)};
  // A denominator that is nonzero in double but vanishes in single must not count as zero: 1e-50 /
  // 2e-50 goes on to the double division and gives 0.5.
  const bool single = std::isfinite(ns.re) && std::isfinite(ns.im) &&
                      std::isfinite(ds.re) && std::isfinite(ds.im) &&
                      (ds.re != 0.0f || ds.im != 0.0f);
  // The guard was tested above, so it need not be passed on.
  if (single) return Quotient(ns, ds);
  if (!std::isfinite(n.re) || !std::isfinite(n.im) || !std::isfinite(d.re) ||
      !std::isfinite(d.im) || (d.re == 0.0 && d.im == 0.0)) {
    return std::nullopt;
  }
  const std::complex<double> q =
      std::complex<double>(n.re, n.im) / std::complex<double>(d.re, d.im);
  return Checked({static_cast<float>(q.real()), static_cast<float>(q.imag())});
}

}  // namespace zephon
