/*
 * Evaluates polynomials at an imaginary argument and lets complex results through just when they
 * are finite and the division guard has not failed; otherwise the Factor is empty.
 */
#include "models/model_factor.h"

#include "circuit/complex_arithmetic.h"

namespace zephon {

Complex PolynomialAtJr(std::span<const double> coefficients, double r) {
  // j^i cycles through 1, j, -1, -j.
  double re = 0.0, im = 0.0, power = 1.0;
  // Coefficients 1, 2, 3 at r = 2 give re = 1 - 12 = -11 and im = 4.
  for (size_t i = 0; i < coefficients.size(); ++i) {
    const double term = coefficients[i] * power;
    switch (i % 4) {
      case 0: re += term; break;
      case 1: im += term; break;
      case 2: re -= term; break;
      case 3: im -= term; break;
    }
    power *= r;
  }
  return {static_cast<float>(re), static_cast<float>(im)};
}

Factor Checked(Complex value, const DivisionGuard& guard) {
  if (guard.Failed() || !std::isfinite(value.re) || !std::isfinite(value.im)) return std::nullopt;
  return value;
}

Factor Quotient(Complex n, Complex d, const DivisionGuard& guard) {
  if (guard.Failed()) return std::nullopt;
  // Tested as a float: a divisor of 1e-30 squares to 1e-60, which becomes 0 and is refused.
  const float size = static_cast<float>(static_cast<double>(d.re) * d.re + static_cast<double>(d.im) * d.im);
  if (!(size > 0.0f) || !std::isfinite(size)) return std::nullopt;
  if (!std::isfinite(n.re) || !std::isfinite(n.im)) return std::nullopt;
  return Checked(ComplexOp(n, '/', d));
}

}  // namespace zephon
