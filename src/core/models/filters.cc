/*
 * Evaluates crossover filters, peaking equalisers and free transfer functions as ratios of
 * polynomials in s = jr, with r the frequency over the entry's own reference frequency. Filter
 * takes types 1 to 16 from a table of finished polynomials, while types 17 to 22 are scaled from a
 * Bessel prototype at each call. A type or passband that isn't offered, or a zero reference
 * frequency, gives an empty factor, which callers must handle.
 */
#include "core/models/filters.h"

#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "core/base/complex_arithmetic.h"

namespace zephon {
namespace {

// Coefficients of s^0, s^1, ...; an empty numerator marks a passband that
// the type does not have.
struct FilterPolynomials {
  // A row lists these in this order. Where allPass is present it is the sum of the row's low-pass
  // and high-pass numerators or, in types 7, 9 and 11, their difference: type 7 has 1 - s^2.
  std::vector<double> d, lowPass, highPass, allPass;
};

// The index is the filter type itself, which is why row 0 is an empty placeholder. The table is
// built once, on the first call.
const std::array<FilterPolynomials, 17>& FilterTable() {
  static const std::array<FilterPolynomials, 17> table = {{
      {},
      // 1 to 6: complementary pairs, N_L + N_H = D.
      {{1, 3.732050808, 3.732050808, 1}, {1, 3.732050808}, {0, 0, 3.732050808, 1}, {}},
      {{1, 5.35898, 21, 21, 5.35898, 1}, {1, 5.35898, 21}, {0, 0, 0, 21, 5.35898, 1}, {}},
      {{1, 1.414213562, 1}, {1}, {0, 1.414213562, 1}, {}},
      {{1, 2, 2, 1}, {1}, {0, 2, 2, 1}, {}},
      {{1, 1.414213562, 1}, {1, 1.414213562}, {0, 0, 1}, {}},
      {{1, 2, 2, 1}, {1, 2, 2}, {0, 0, 0, 1}, {}},
      // 7 to 10: squared Butterworth (Linkwitz-Riley).
      {{1, 2, 1}, {1}, {0, 0, 1}, {1, 0, -1}},
      {{1, 2.828427125, 4, 2.828427125, 1}, {1}, {0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}},
      {{1, 4, 8, 10, 8, 4, 1}, {1}, {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, -1}},
      {{1, 5.226252, 13.656856, 23.069794, 27.313713, 23.069794, 13.656856, 5.226252, 1},
       {1},
       {0, 0, 0, 0, 0, 0, 0, 0, 1},
       {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      // 11 to 16: Butterworth.
      {{1, 1}, {1}, {0, 1}, {1, -1}},
      {{1, 1.414213562, 1}, {1}, {0, 0, 1}, {}},
      {{1, 2, 2, 1}, {1}, {0, 0, 0, 1}, {1, 0, 0, 1}},
      {{1, 2.6131259, 3.4142136, 2.6131259, 1}, {1}, {0, 0, 0, 0, 1}, {}},
      {{1, 3.236068, 5.236068, 5.236068, 3.236068, 1},
       {1},
       {0, 0, 0, 0, 0, -1},
       {1, 0, 0, 0, 0, -1}},
      {{1, 3.864, 7.464, 9.142, 7.464, 3.864, 1}, {1}, {0, 0, 0, 0, 0, 0, 1}, {}},
  }};
  return table;
}

// Bessel types 17 to 22: the prototype P(s') with s' = k s, and k by passband.
struct BesselPolynomial {
  std::vector<double> p;
  double kLow, kHigh;
  double highSign;  // the odd orders 1 and 5 differ: order 5 has -s'^5
};

// Row type - 17 holds the prototype of order type - 16, so type 18 is second order.
const std::array<BesselPolynomial, 6>& BesselTable() {
  static const std::array<BesselPolynomial, 6> table = {{
      {{1, 1}, 1.0, 1.0, 1.0},
      {{1, 1.732050808, 1}, 0.7861, 1.2721, 1.0},
      {{1, 2.46621, 2.43288, 1}, 0.7118, 1.3793, 1.0},
      {{1, 3.20109, 4.39155, 3.12394, 1}, 0.6603, 1.4352, 1.0},
      {{1, 3.93628, 6.88637, 6.77667, 3.8107, 1}, 0.6166, 1.4689, -1.0},
      {{1, 4.67165, 9.92016, 12.35829, 9.622287, 4.4952, 1}, 0.5786, 1.4912, 1.0},
  }};
  return table;
}

// Expects a type from 17 to 22 and a passband already in upper case; there is no all-pass form.
Factor BesselFilter(int type, char passband, double r) {
  const BesselPolynomial& b = BesselTable()[type - 17];
  if (passband != 'L' && passband != 'H') return std::nullopt;
  const double k = passband == 'L' ? b.kLow : b.kHigh;
  const size_t order = b.p.size() - 1;
  // D(s) = P(k s): coefficient i scaled by k^i; the high-pass numerator is s'^n.
  std::vector<double> d(b.p.size()), n(b.p.size(), 0.0);
  // The last step doesn't multiply, so kPower leaves the loop as k^order, just what the high-pass
  // numerator needs. For type 18 high-pass, k = 1.2721 gives d = {1, 2.2033, 1.6182} and n[2] =
  // 1.6182, so the factor tends to 1 at high frequencies.
  double kPower = 1.0;
  for (size_t i = 0; i < b.p.size(); ++i) {
    d[i] = b.p[i] * kPower;
    if (i < order) kPower *= k;
  }
  if (passband == 'L') {
    n[0] = 1.0;
  } else {
    n[order] = b.highSign * kPower;
  }
  return Quotient(PolynomialAtJr(n, r), PolynomialAtJr(d, r));
}

}  // namespace

Factor Filter(const FilterEntry& entry, float f) {
  DivisionGuard guard;
  const double r = guard.Div(f, entry.fc);
  // The quotients below are formed without this guard, so a failed division has to be caught here.
  if (guard.Failed()) return std::nullopt;
  const char passband =
      static_cast<char>(std::toupper(static_cast<unsigned char>(entry.passband)));
  if (entry.type >= 17 && entry.type <= 22) return BesselFilter(entry.type, passband, r);
  if (entry.type < 1 || entry.type > 16) return std::nullopt;
  const FilterPolynomials& t = FilterTable()[entry.type];
  const std::vector<double>* n = nullptr;
  switch (passband) {
    case 'L':
      n = &t.lowPass;
      break;
    case 'H':
      n = &t.highPass;
      break;
    case 'A':
      n = &t.allPass;
      break;
    default:
      return std::nullopt;
  }
  if (n->empty()) return std::nullopt;
  return Quotient(PolynomialAtJr(*n, r), PolynomialAtJr(t.d, r));
}

Factor Peak(const MpeEntry& entry, float f) {
  DivisionGuard guard;
  const double a = entry.gain;
  // h is always the boost: a cut uses 1 / gain and the inverted quotient, which makes it the
  // mirror image of the boost by the same ratio. At f0 the quotient is o / oh = h, so gain 2 gives
  // 2 and gain 0.5 gives 0.5.
  const double h = a >= 1.0 ? a : guard.Div(1.0, a);
  const double l = std::pow(1.0 + (h - 1.0) * 0.7071067812, 2.0);
  const double m = h * h - l;
  // Chosen so that a boost's squared magnitude equals l at two frequencies that lie f0 / q apart.
  // At gain 1 both l - 1 and m are 0, and the test avoids 0 / 0.
  const double o = m != 0.0 ? guard.Div(h, entry.q) * std::sqrt((l - 1.0) / m) : 0.0;
  const double r = guard.Div(f, entry.f0);
  const double oh = guard.Div(o, h);
  const WideComplex wide = PolynomialAtJr({1.0, o, 1.0}, r);
  const WideComplex narrow = PolynomialAtJr({1.0, oh, 1.0}, r);
  return a >= 1.0 ? Quotient(wide, narrow, guard) : Quotient(narrow, wide, guard);
}

namespace {

// c[first] + c[first+1] s + ... + c[first+count-1] s^(count-1) by Horner's
// rule from the highest power down, each step through ComplexOp.
Complex Horner(const TfnEntry& entry, int first, int count, Complex s) {
  const auto& c = entry.coefficients;
  // The start below reads two coefficients, so a single one is returned by itself.
  if (count == 1) return {c[first], 0.0f};
  Complex value = ComplexOp({c[first + count - 2], 0.0f}, '+',
                            ComplexOp({c[first + count - 1], 0.0f}, '*', s));
  // The two highest coefficients are already in value. With count 3 and first 1, value starts as
  // c[2] + c[3] s and the one remaining step, i = 0, multiplies by s and adds c[1].
  for (int i = count - 3; i >= 0; --i)
    value = ComplexOp(ComplexOp(value, '*', s), '+', {c[first + i], 0.0f});
  return value;
}

}  // namespace

Factor Tfn(const TfnEntry& entry, float f) {
  const int p = entry.numeratorCount, q = entry.denominatorCount;
  // Coefficients are stored from index 1, the numerator's p first and the denominator's q after
  // them: p 2 and q 3 use 1..2 and 3..5. The check bounds the last index, p + q.
  if (p < 1 || q < 1 || p + q > kMaxTfnCoefficients) return std::nullopt;
  DivisionGuard guard;
  const Complex s{0.0f, static_cast<float>(guard.Div(f, entry.normalisingFrequency))};
  if (guard.Failed()) return std::nullopt;
  return Quotient(Horner(entry, 1, p, s), Horner(entry, p + 1, q, s));
}

// The tests run from the highest range down and don't reject unknown types: anything below 7 is
// called FIL.
std::string_view FilterKeyword(int type) {
  if (type >= 17) return "BES";
  if (type >= 11) return "BUT";
  if (type >= 7) return "LKR";
  return "FIL";
}

}  // namespace zephon
