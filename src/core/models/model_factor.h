// The pieces every model factor is made of: a guarded division for the model
// parameters, a polynomial in s evaluated at s = j r, and the guarded
// quotient of two complex values.
//
// A factor is a std::optional<Complex>: empty when its evaluation would
// divide by zero or leave the range of single precision. The caller then
// takes the factor as 1 and counts the submodule in ComputationIssues.
#ifndef ZEPHON_MODELS_MODEL_FACTOR_H_
#define ZEPHON_MODELS_MODEL_FACTOR_H_

#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>

#include "core/base/complex.h"

namespace zephon {

using Factor = std::optional<Complex>;

// Divisions of model parameters; the first zero divisor marks the whole
// evaluation as failed (and yields 0 so that the arithmetic goes on
// harmlessly until the caller checks).
class DivisionGuard {
 public:
  double Div(double numerator, double divisor) {
    if (divisor == 0.0 || !std::isfinite(divisor)) {
      failed_ = true;
      return 0.0;
    }
    return numerator / divisor;
  }
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// A polynomial value before it is stored: double, so that a steep filter far
// from its corner keeps a representable quotient.
struct WideComplex {
  double re = 0.0;
  double im = 0.0;
};

// sum c[i] s^i at s = j r: the even powers give the real part, the odd
// powers the imaginary part.
WideComplex PolynomialAtJr(std::span<const double> coefficients, double r);
inline WideComplex PolynomialAtJr(std::initializer_list<double> coefficients, double r) {
  return PolynomialAtJr(
      std::span<const double>(coefficients.begin(), coefficients.size()), r);
}

// n / d, empty when the guard failed, d is zero or the result is not finite.
Factor Quotient(Complex n, Complex d, const DivisionGuard& guard = {});
// The same for polynomial values: n and d are rounded to single and divided
// by ComplexOp as usual; only when single precision cannot hold them or |d|^2
// is their quotient formed in double.
Factor Quotient(WideComplex n, WideComplex d, const DivisionGuard& guard = {});

// Empty unless both parts are finite.
Factor Checked(Complex value, const DivisionGuard& guard = {});

}  // namespace zephon

#endif  // ZEPHON_MODELS_MODEL_FACTOR_H_
