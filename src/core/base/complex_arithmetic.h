// The four small operations on the stored complex value that the response
// models, the circuit analysis, the optimiser and the response extraction
// share. Inputs and results are single precision; each operation works in
// double and rounds its result to single once.
//
// The operations are inline so that the response models, which sit below the
// circuit layer, use the same definitions without a link dependency on it.
// Phases are in degrees, levels in dB.
#ifndef ZEPHON_BASE_COMPLEX_ARITHMETIC_H_
#define ZEPHON_BASE_COMPLEX_ARITHMETIC_H_

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "core/base/complex.h"
#include "core/base/units.h"

namespace zephon {

// Magnitude and phase of a complex value; the phase lies in (-180, 180].
struct Polar {
  float magnitude = 0.0f;
  float phase = 0.0f;  // degrees
};

// 1.0 for x >= 0 (zero included), -1.0 otherwise.
inline float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// a op b with op one of '+', '-', '*', '/'. The quotient divides by the
// squared magnitude of b rounded to single; a zero divisor is the caller's
// concern (the models and the circuit code test it before dividing).
inline Complex ComplexOp(Complex a, char op, Complex b) {
  const double ar = a.re, ai = a.im, br = b.re, bi = b.im;
  switch (op) {
    case '+':
      return {static_cast<float>(ar + br), static_cast<float>(ai + bi)};
    case '-':
      return {static_cast<float>(ar - br), static_cast<float>(ai - bi)};
    case '*':
      return {static_cast<float>(ar * br - ai * bi),
              static_cast<float>(ar * bi + ai * br)};
    case '/': {
      const double d = static_cast<float>(br * br + bi * bi);
      return {static_cast<float>((ar * br + ai * bi) / d),
              static_cast<float>((ai * br - ar * bi) / d)};
    }
    default:
      assert(false && "ComplexOp: unknown operation");
      return {};
  }
}

// Magnitude, and the phase as the arcsine of im / magnitude folded into the
// left half-plane when re < 0: a negative real value gives +180, zero gives a
// phase of practically 0.
inline Polar ToPolar(Complex z) {
  const double re = z.re, im = z.im;
  // A magnitude beyond single precision is held at the largest single; the
  // phase then comes from the magnitude itself.
  const double full = std::sqrt(re * re + im * im);
  const float magnitude = static_cast<float>(std::min(full, double{FLT_MAX}));
  const double divisor = full > FLT_MAX ? full : magnitude;
  const float s = magnitude == 0.0f ? 1.0e-30f : static_cast<float>(im / divisor);
  double phi;
  if (std::fabs(s) == 1.0f) {
    phi = SignOf(s) * 1.570796327;
  } else {
    const double sd = s;
    phi = std::atan(sd / std::sqrt(1.0 - sd * sd));
  }
  double phase = phi * kRadiansToDegrees;
  if (re < 0.0) phase = im >= 0.0 ? 180.0 - phase : -180.0 - phase;
  return {magnitude, static_cast<float>(phase)};
}

// 20 log10 x as ln(x) x 8.685889638 for x > 0; -999.0 otherwise. A caller
// holding a squared magnitude halves the result.
inline float ToDecibels(float x) {
  if (!(x > 0.0f)) return -999.0f;
  return static_cast<float>(std::log(static_cast<double>(x)) * kDecibelsPerNeper);
}

}  // namespace zephon

#endif  // ZEPHON_BASE_COMPLEX_ARITHMETIC_H_
