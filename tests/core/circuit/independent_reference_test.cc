// The whole computing chain on a four-way system that uses every driver
// model, filter family, target module and geometry rule, against a second
// computation in double precision written from the formulas directly: model
// factors as complex rational functions, the piston pattern from the Bessel
// function itself, and the network as a dense nodal system solved for the
// free nodes with the source current taken from the input node's equation.
// The single-precision program must agree far inside the digits the tables
// print (0.1 dB, 0.1 ohm, 1 degree).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/base/frequency_grid.h"
#include "core/base/settings.h"
#include "core/circuit/circuit_functions.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/models/driver_functions.h"
#include "core/models/filters.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

using Cx = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr Cx kJ{0.0, 1.0};

// Branch 4 lies straight between node 1 and ground, so its filter response has magnitude 1 at
// every frequency. Driver 4 also has no EPD line, which exercises the case without directivity.
// One of the three observation points is INACTIVE, leaving two active ones.
constexpr const char* kFourWay = R"(CIRCUIT
VIN 4.0 VOLTS
IND 2.2E-3 1 2 0.35 VARIABLE
CAP 22E-6  0 2 VARIABLE
RES 3.3    2 3 FIXED
CAP 4.7E-6 0 3 FIXED
SPK 1 0 3  0.0 -0.20 -0.02 POSITIVE
CAP 10E-6  1 4 FIXED
IND 1.5E-3 0 4 0.2 FIXED
IND 0.4E-3 4 5 0.05 FIXED
CAP 15E-6  0 5 FIXED
SPK 2 0 5  0.0  0.00  0.00 10 5 NEGATIVE
CAP 3.3E-6 1 6 FIXED
IND 0.2E-3 0 6 0.1 FIXED
RES 2.0    6 7 FIXED
RES 8.0    0 7 FIXED
SPK 3 0 7  0.05 0.15  0.01 0 -10 POSITIVE
RES 4.7    0 1 FIXED
SPK 4 0 1 -0.10 -0.30 0.0 POSITIVE
TARGET
RAB 2.0   0  0 1.0 ACTIVE
RAB 2.5  10 20 0.5 ACTIVE
RAB 3.0 -15 30 1.0 INACTIVE
SEN 88 DB
BUT 60 2 HIGHPASS
LKR 3000 4 ALLPASS
TARGET IMPEDANCE
ICR 6
IMP 40 6 30 0.5E-3 0.6
WEIGHTING
SEN 2 LIN
MPE 1000 1.5 6 DB
DRIVER 1
Woofer
SOUND PRESSURE
SEN 89 DB
SPR 35 0.35 3.0 1.2 7.0 0.9 2.5
MPE 800 2 -2 DB
FIL 1200 8 LOWPASS
BES 2000 3 LOWPASS
EPD 0.2
IMPEDANCE
IPR 35 5.8 0.9E-3 4.0 0.4 3.0 1.2 7.0 0.9 2.5
MPE 300 3 1.2 LINEAR
DRIVER 2
Mid
SOUND PRESSURE
SEN 2.5 LIN
SVB 50 0.4 2.0 1.1 10
TFN 500 2 3
1 0.3
1 0.8 0.25
LKR 2500 4 LOWPASS
BUT 300 3 HIGHPASS
EPD 0.12
IMPEDANCE
IVB 50 6.2 0.5E-3 5.0 0.45 2.0 1.1 10
TFN 5000 1 2
1 1 0.3
DRIVER 3
Tweeter
SOUND PRESSURE
SEN 91 DB
HLR 900 0.1 2.5 0.8 0.2
BES 2500 4 HIGHPASS
FIL 20000 2 LOWPASS
BES 200 5 HIGHPASS
EPD 0.025
IMPEDANCE
IMP 900 5.5 12 0.05E-3 1.2
ICR 1.05
DRIVER 4
Sub
SOUND PRESSURE
SEN 85 DB
ACB 40 0.7 1.5
SOF 120 0.05 3 0.5 0.3
FIL 100 10 LOWPASS
IMPEDANCE
ICB 40 6.0 1.0E-3 3.0 0.8 1.5
)";

// sum c[i] s^i.
Cx Poly(const std::vector<double>& c, Cx s) {
  // Coefficients run from the constant term upward, the order every polynomial here uses. An empty
  // list gives 0.
  Cx value = 0.0, power = 1.0;
  for (double ci : c) {
    value += ci * power;
    power *= s;
  }
  return value;
}

std::vector<double> Times(const std::vector<double>& a, const std::vector<double>& b) {
  // A product of degrees p and q has p + q + 1 coefficients, which is one less than the two sizes
  // together; at least one input must be non-empty. Example: {1, 1} times {1, 1} gives {1, 2, 1}.
  std::vector<double> c(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

// The Butterworth polynomial of order n from its poles.
std::vector<double> Butterworth(int n) {
  std::vector<Cx> c{1.0};
  for (int k = 1; k <= n; ++k) {
    // The poles lie on the unit circle in the left half-plane. For n = 2 the angles are 135 and
    // 225 degrees, which multiply out to 1 + 1.4142 s + s^2; for n = 1 the single pole is -1.
    const Cx pole = std::exp(kJ * (kPi * (2 * k + n - 1) / (2.0 * n)));
    std::vector<Cx> next(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      // Multiplying by (s - pole): the s part moves each coefficient up one power, the pole part
      // stays at its own power.
      next[i + 1] += c[i];
      next[i] -= pole * c[i];
    }
    c = next;
  }
  // Complex poles come in conjugate pairs, so the imaginary parts left in the product are rounding
  // only and can be dropped.
  std::vector<double> real;
  for (const Cx& x : c) real.push_back(x.real());
  return real;
}

// The reverse Bessel polynomial of order n scaled to unit end coefficients.
std::vector<double> BesselPrototype(int n) {
  auto factorial = [](int m) { return std::tgamma(m + 1.0); };
  std::vector<double> a(n + 1);
  // For n = 2 this gives 3, 3, 1, that is 3 + 3 s + s^2. The highest coefficient is 1 for every n.
  for (int k = 0; k <= n; ++k)
    a[k] =
        factorial(2 * n - k) / (std::pow(2.0, n - k) * factorial(k) * factorial(n - k));
  // Replacing s by c s with c = a0^(1/n), then dividing by a0, makes both the constant and the
  // highest coefficient 1. For n = 2, c is 1.7321 and the result is 1 + 1.7321 s + s^2. a0 must be
  // saved first, because the loop overwrites a[0].
  const double a0 = a[0], c = std::pow(a0, 1.0 / n);
  for (int k = 0; k <= n; ++k) a[k] = a[k] * std::pow(c, k) / a0;
  return a;
}

std::vector<double> Mirror(const std::vector<double>& c) {  // p(-s)
  std::vector<double> m = c;
  for (size_t i = 1; i < m.size(); i += 2) m[i] = -m[i];
  return m;
}

// scale * s^n as a coefficient list, the numerator of a high-pass of order n.
std::vector<double> Monomial(int n, double scale = 1.0) {
  std::vector<double> m(n + 1, 0.0);
  m[n] = scale;
  return m;
}

std::vector<double> Minus(std::vector<double> a, const std::vector<double>& b) {
  // The shorter list counts as padded with zeros, so the result has the length of the longer one.
  // The first argument is a copy and the caller's list stays unchanged.
  a.resize(std::max(a.size(), b.size()), 0.0);
  for (size_t i = 0; i < b.size(); ++i) a[i] -= b[i];
  return a;
}

// N / D for a filter type and passband, built from the filter families.
Cx FilterReference(int type, char band, Cx s) {
  const double root3 = std::sqrt(3.0);
  std::vector<double> d, n;
  // The thresholds are tested from the top down, so each branch sees only its own range: 17 and up
  // Bessel, 11 to 16 Butterworth, 7 to 10 squared Butterworth, 1 to 6 the individual forms.
  if (type >= 17) {
    // Factors on s by order, 1 to 6. They place the corner at fc: for order 2 at s = j, the
    // low-pass factor 0.7861 gives a denominator of 0.382 + 1.362j, magnitude 1.414, hence a
    // response of 0.707. The high-pass factor 1.2721 gives 1.618 / 2.288, again 0.707.
    static const double kLow[] = {1.0, 0.7861, 0.7118, 0.6603, 0.6166, 0.5786};
    static const double kHigh[] = {1.0, 1.2721, 1.3793, 1.4352, 1.4689, 1.4912};
    const int order = type - 16;
    const double k = band == 'L' ? kLow[order - 1] : kHigh[order - 1];
    const Cx den = Poly(BesselPrototype(order), k * s);
    // The fifth-order high-pass carries a minus sign, as it does in the Butterworth family below.
    // It turns the phase by 180 degrees and leaves the magnitude alone, so a comparison of levels
    // would not notice its loss.
    const Cx num =
        band == 'L' ? Cx(1.0) : (order == 5 ? -1.0 : 1.0) * std::pow(k * s, order);
    return num / den;
  }
  if (type >= 11) {
    const int order = type - 10;
    d = Butterworth(order);
    if (band == 'L') n = {1.0};
    if (band == 'H') n = Monomial(order, order == 5 ? -1.0 : 1.0);
    // The odd all-pass numerators: mirrored sections of D, so of magnitude 1.
    if (band == 'A') {
      // At s = jr each of these numerators has the squared magnitude 1 + r^(2n), the same as D of
      // that order. For order 3, 1 + s^3 = (1 + s)(1 - s + s^2), so the factor 1 + s cancels and
      // (1 - s + s^2) / (1 + s + s^2) remains.
      if (order == 1) n = {1, -1};
      if (order == 3) n = {1, 0, 0, 1};
      if (order == 5) n = {1, 0, 0, 0, 0, -1};
    }
  } else if (type >= 7) {
    // Types 7 to 10 square Butterworth polynomials of order 1 to 4, giving total orders 2, 4, 6
    // and 8. Type 8 has D = 1 + 2.828 s + 4 s^2 + 2.828 s^3 + s^4, which is -2 at s = j, so its
    // low-pass is 0.5 there.
    const std::vector<double> half = Butterworth(type - 6);
    d = Times(half, half);
    const int order = 2 * (type - 6);
    if (band == 'L') n = {1.0};
    if (band == 'H') n = Monomial(order);
    // One factor of D cancels, leaving p(-s) / p(s). With real coefficients these are conjugates
    // at s = jr, so the magnitude is 1. For type 8 the numerator is 1 + s^4, the sum of the
    // low-pass and high-pass numerators.
    if (band == 'A') n = Times(half, Mirror(half));
  } else {
    const std::vector<double> b2 = Butterworth(2), b3 = Butterworth(3);
    switch (type) {
      case 1:
        // D multiplies out to 1 + 3.732 s + 3.732 s^2 + s^3, and the low-pass numerator is its
        // first two terms.
        d = Times({1, 1}, {1, 1 + root3, 1});
        n = {1, 2 + root3};
        break;
      case 2:
        d = {1, 5.35898, 21, 21, 5.35898, 1};
        n = {1, 5.35898, 21};
        break;
      case 3:
        d = b2;
        n = {1};
        break;
      case 4:
        d = b3;
        n = {1};
        break;
      case 5:
        d = b2;
        n = {1, std::sqrt(2.0)};
        break;
      case 6:
        d = b3;
        n = {1, 2, 2};
        break;
    }
    // With the high-pass as D minus the low-pass numerator, the two outputs add up to exactly 1.
    // For type 6, D = 1 + 2 s + 2 s^2 + s^3 leaves s^3 alone.
    if (band == 'H') n = Minus(d, n);
  }
  return Poly(n, s) / Poly(d, s);
}

Cx RefPeak(const MpeEntry& e, double f) {
  // h is the size of the boost or cut, at least 1; a cut is computed as the inverse of the boost
  // of equal size.
  const double a = e.gain, h = a >= 1 ? a : 1 / a;
  // l is the squared gain at the band edges, where f/f0 - f0/f is plus or minus 1/q. For h = 2
  // that gain is 1.707, so l = 2.914 and o = 2.655 / q.
  const double l = std::pow(1 + (h - 1) / std::sqrt(2.0), 2);
  // With unit gain, h * h and l are both 1 and the root would be 0/0. Setting o to 0 makes both
  // quadratics equal, so the factor is 1.
  const double o = h * h == l ? 0.0 : h / e.q * std::sqrt((l - 1) / (h * h - l));
  const Cx s = kJ * (f / e.f0);
  const Cx wide = s * s + o * s + 1.0, narrow = s * s + o / h * s + 1.0;
  // At f0, s^2 + 1 vanishes and wide / narrow reduces to o / (o / h) = h, or 1 / h = a for a cut.
  return a >= 1 ? wide / narrow : narrow / wide;
}

Cx RefTfn(const TfnEntry& e, double f) {
  // Numerator coefficients start at index 1 and the denominator's follow directly, both from the
  // constant term upward. With counts 2 and 3, the numerator takes entries 1 and 2 and the
  // denominator entries 3 to 5.
  const Cx s = kJ * (f / e.normalisingFrequency);
  Cx n = 0.0, d = 0.0;
  for (int i = 0; i < e.numeratorCount; ++i)
    n += double{e.coefficients[1 + i]} * std::pow(s, i);
  for (int i = 0; i < e.denominatorCount; ++i)
    d += double{e.coefficients[1 + e.numeratorCount + i]} * std::pow(s, i);
  return n / d;
}

// c0..c5 of the passive-radiator denominator.
std::vector<double> RadiatorDenominator(const BoxModelEntry& e, double q) {
  // The caller passes the Q: the total one (qts) for sound pressure, the mechanical one (qms) for
  // impedance. The rest of the denominator is shared, so a change here moves both results.
  const double q1 = 1 / q, s2 = 1 / double{e.spare2}, l = 1 / double{e.ql},
               s3 = 1 / double{e.spare3}, al = e.alpha, h = e.h;
  // t1 and t2 are shares of al + spare1 and add up to 1.
  const double t1 = al / (al + e.spare1), t2 = e.spare1 / (al + e.spare1), t3 = l * s3;
  const double t4 = h * (t1 * s2 + s2 * t3 + l + s3);
  return {
      t2 * h * h * h * l,
      (((1 + al) + (q1 * h + s2) * l) * t2 + t1 + t3) * h * h,
      (((s2 * q1 + h) * l + q1) * h * h + al * h * s2) * t2 + t4 + al * h * s3 +
          h * h * q1 * (t3 + t1),
      ((t2 + t1) + (t2 * s2 + s3) * l) * h * h + q1 * t4 + (al * s3 + l) * s2 + al + 1,
      t4 + q1 + (l * q1 + al / h) * s2,
      s2 * l + 1};
}

Cx RefBoxSpl(const BoxModelEntry& e, double f) {
  const Cx s = kJ * (f / e.fs);
  // Sound pressure uses the total Q, unlike the impedance below. Every alignment is a high-pass in
  // s = jf/fs.
  const double h = e.h, q = e.qts, ql = e.ql, al = e.alpha;
  switch (e.kind) {
    case BoxKind::Closed:
      return s * s / (s * s + s / q + (1 + al));
    case BoxKind::Vented:
      return std::pow(s, 4) /
             (std::pow(s, 4) + (1 / q + h / ql) * std::pow(s, 3) +
              (h / (ql * q) + h * h + 1 + al) * s * s + (h * h / q + h / ql) * s + h * h);
    case BoxKind::PassiveRadiator:
      return (std::pow(s, 5) + h / e.spare3 * std::pow(s, 4) +
              e.spare1 * h * h / (al + e.spare1) * std::pow(s, 3)) /
             Poly(RadiatorDenominator(e, q), s);
    case BoxKind::None:
      break;
  }
  // Without a box the factor is neutral, so the product in PressureLike is unchanged.
  return 1.0;
}

Cx RefBoxImpedance(const BoxModelEntry& e, double f) {
  const Cx s = kJ * (f / e.fs);
  const double h = e.h, q = e.qms, ql = e.ql, al = e.alpha;
  // m is the motional part, scaled below by re / qes. For a closed box at s^2 = -(1 + al) it
  // reduces to q, so the impedance there is re (1 + qms / qes) plus the coil's reactance.
  Cx m;
  if (e.kind == BoxKind::Closed) {
    m = s / (s * s + s / q + (1 + al));
  } else if (e.kind == BoxKind::Vented) {
    m = (std::pow(s, 3) + h / ql * s * s + h * h * s) /
        (std::pow(s, 4) + (1 / q + h / ql) * std::pow(s, 3) +
         (h / (ql * q) + h * h + 1 + al) * s * s + (h * h / q + h / ql) * s + h * h);
  } else {
    const double s2 = 1 / double{e.spare2}, l = 1 / ql, s3 = 1 / double{e.spare3};
    const double t1 = al / (al + e.spare1), t2 = e.spare1 / (al + e.spare1);
    m = ((s2 * l + 1) * std::pow(s, 4) +
         h * (t1 * s2 + s3 + s2 * l * s3 + l) * std::pow(s, 3) +
         h * h * (t2 + t1 + t2 * s2 * l + l * s3) * s * s + h * h * h * t2 * l * s) /
        Poly(RadiatorDenominator(e, q), s);
  }
  return double{e.re} + kJ * (2 * kPi * f * e.le) + double{e.re} / e.qes * m;
}

// The IMP impedance as a resistance p2 in series with an inductance p4 and a
// parallel resonant circuit whose peak reaches p3 at p1 with total Q p5.
Cx RefImp(const ImpEntry& e, double f) {
  const double p1 = e.p[0], p2 = e.p[1], p3 = e.p[2], p4 = e.p[3], p5 = e.p[4];
  // g is p5 * p3 / p2, written through the parallel resistance of d and p2; p3 must differ from
  // p2. At f = p1 the result is p3 + j 2 pi p1 p4. With 40 Hz, 6 ohm, 30 ohm, 0.5 mH and 0.6, d =
  // 24 and g = 3, giving 30 + 0.126j ohm.
  const double r = f / p1, d = p3 - p2, g = p5 * d / (d * p2 / (d + p2)),
               m = 2 * kPi * p1 * p4 / p2;
  return Cx((1 - (m / g + 1) * r * r) * p2, (1 / p5 + m - m * r * r) * r * p2) /
         Cx(1 - r * r, r / g);
}

Cx RefHlr(const HlrEntry& e, double f) {
  const Cx s = kJ * (f / e.f0);
  // The electrical and mechanical Q combine like parallel resistances. The inverse total Q appears
  // in the s term, whereas the s^2 term uses qes alone.
  const double a = e.a, qt = 1 / (1 / double{e.qes} + 1 / double{e.qms});
  const Cx d = a * std::pow(s, 3) + (1 + a / e.qes) * s * s + (1 / qt + a) * s + 1.0;
  return (e.response == 'H' ? s * s : Cx(1.0)) / d;
}

double Sensitivity(const SenEntry& e) {
  // A level becomes a plain factor with no reference pressure applied, so 88 dB is 25119. Db later
  // turns it back into the same 88 dB.
  return e.unit == 'D' ? std::pow(10.0, e.value / 20.0) : e.value;
}

// Points, observation points and drivers count from 1 and slot 0 stays unused, as in the program's
// store. Branches count from 0 by their position in the description, not by their number.
struct Reference {
  std::vector<std::vector<Cx>> admittance, spl;        // [point][driver]
  std::vector<std::vector<std::vector<Cx>>> response;  // [branch][point][obs]
  std::vector<std::vector<Cx>> filter;                 // [branch][point]
  std::vector<Cx> inputImpedance;
  std::vector<std::vector<Cx>> sum;  // [point][obs]
  std::vector<std::vector<double>> power, sumOfSizes;
  std::vector<Cx> target, targetImpedance;
  std::vector<double> weighting;
};

Cx PressureLike(const SystemDescription& d, ModuleKind module, int driver, double f) {
  // Driver 0 means any driver, which is how the target and weighting modules are evaluated. For a
  // real driver both the module and the driver must match.
  auto mine = [&](const auto& e) {
    return e.module == module && (driver == 0 || e.driver == driver);
  };
  // The factors multiply, so their order does not matter and a module without entries gives 1.
  Cx v = 1.0;
  for (const auto& e : d.senEntries)
    if (mine(e)) v *= Sensitivity(e);
  for (const auto& e : d.hlrEntries)
    if (mine(e)) v *= RefHlr(e, f);
  for (const auto& e : d.mpeEntries)
    if (mine(e)) v *= RefPeak(e, f);
  for (const auto& e : d.filterEntries)
    if (mine(e)) v *= FilterReference(e.type, e.passband, kJ * (f / e.fc));
  for (const auto& e : d.tfnEntries)
    if (mine(e)) v *= RefTfn(e, f);
  for (const auto& e : d.boxModelEntries)
    if (mine(e)) v *= RefBoxSpl(e, f);
  return v;
}

Cx ImpedanceLike(const SystemDescription& d, ModuleKind module, int driver, double f) {
  auto mine = [&](const auto& e) {
    return e.module == module && (driver == 0 || e.driver == driver);
  };
  // Here ICR is a factor like the others, so a driver with IMP and ICR gets the product of both.
  // The target impedance follows another rule and is built in Compute instead.
  Cx v = 1.0;
  for (const auto& e : d.icrEntries)
    if (mine(e)) v *= double{e.value};
  for (const auto& e : d.impEntries)
    if (mine(e)) v *= RefImp(e, f);
  for (const auto& e : d.mpeEntries)
    if (mine(e)) v *= RefPeak(e, f);
  for (const auto& e : d.tfnEntries)
    if (mine(e)) v *= RefTfn(e, f);
  for (const auto& e : d.boxModelEntries)
    if (mine(e)) v *= RefBoxImpedance(e, f);
  return v;
}

// Node voltages 0..n with V0 = 0 and V1 = 1, and the source current.
std::vector<Cx> SolveNodes(const SystemDescription& d, const std::vector<Cx>& driverY,
                           double f, Cx& sourceCurrent) {
  // Starting at 1 keeps the input node in the matrix even if no component touches a higher one.
  int n = 1;
  for (const Component& c : d.components) n = std::max({n, int{c.node1}, int{c.node2}});
  for (const SpkBranch& b : d.branches) n = std::max({n, int{b.node1}, int{b.node2}});
  // The matrix keeps the rows of ground and input: the input row is needed afterwards for the
  // source current.
  std::vector<std::vector<Cx>> y(n + 1, std::vector<Cx>(n + 1, 0.0));
  // Adds one admittance between two nodes. Elements in parallel simply add up, and each row sums
  // to zero because currents depend on voltage differences only.
  auto stamp = [&y](int a, int b, Cx g) {
    y[a][a] += g;
    y[b][b] += g;
    y[a][b] -= g;
    y[b][a] -= g;
  };
  const double w = 2 * kPi * f;
  for (const Component& c : d.components) {
    // An inductor includes its series resistance; the other two kinds are ideal.
    const Cx g = c.kind == ComponentKind::Res ? Cx(1 / double{c.value})
                 : c.kind == ComponentKind::Cap
                     ? kJ * w * double{c.value}
                     : 1.0 / (double{c.resistance} + kJ * w * double{c.value});
    stamp(c.node1, c.node2, g);
  }
  for (const SpkBranch& b : d.branches) stamp(b.node1, b.node2, driverY[b.driver]);
  // Unknowns 2..n: sum_j y[i][j] v[j] = 0 with v0 = 0, v1 = 1.
  const int u = n - 1;
  // The extra column holds the right-hand side. Without free nodes u is 0, the loops below do
  // nothing and v keeps just the given voltages.
  std::vector<std::vector<Cx>> a(u, std::vector<Cx>(u + 1));
  for (int i = 0; i < u; ++i) {
    for (int j = 0; j < u; ++j) a[i][j] = y[i + 2][j + 2];
    // The input voltage is known to be 1, so its term moves to the right-hand side with its sign
    // reversed. Ground is at 0 and contributes nothing.
    a[i][u] = -y[i + 2][1];
  }
  for (int c = 0; c < u; ++c) {
    // The largest entry of the column becomes the pivot. Inductive and capacitive terms cancel on
    // the diagonal near a resonance, and dividing by such a small value would cost digits.
    int best = c;
    for (int r = c + 1; r < u; ++r)
      if (std::abs(a[r][c]) > std::abs(a[best][c])) best = r;
    std::swap(a[c], a[best]);
    for (int r = c + 1; r < u; ++r) {
      const Cx m = a[r][c] / a[c][c];
      for (int k = c; k <= u; ++k) a[r][k] -= m * a[c][k];
    }
  }
  std::vector<Cx> v(n + 1, 0.0);
  v[1] = 1.0;
  // Back substitution from the last unknown; row i belongs to node i + 2.
  for (int i = u - 1; i >= 0; --i) {
    Cx s = a[i][u];
    for (int j = i + 1; j < u; ++j) s -= a[i][j] * v[j + 2];
    v[i + 2] = s / a[i][i];
  }
  sourceCurrent = 0.0;
  // Kirchhoff's law at node 1: the sum is the current that flows from it into the network,
  // including elements straight across the input. As V1 = 1, this equals the input admittance.
  for (int j = 0; j <= n; ++j) sourceCurrent += y[1][j] * v[j];
  return v;
}

// J1(x) / x, 1/2 at 0.
double Piston(double x) {
  // J1 is odd, so J1(x) / x is even and the absolute value changes nothing in the result. It is
  // needed because std::cyl_bessel_j accepts no negative argument.
  return x == 0.0 ? 0.5 : std::cyl_bessel_j(1.0, std::fabs(x)) / std::fabs(x);
}

// The mean distance and radii come first, as they hold for every frequency. Then, for each point,
// the driver admittances must exist before the network is solved, and the node voltages before the
// branch responses are summed.
Reference Compute(const SystemDescription& d, const FrequencyGrid& grid, int points) {
  Reference ref;
  const int m = static_cast<int>(d.observationPoints.size());
  const int branches = static_cast<int>(d.branches.size());
  std::vector<const SpkBranch*> order;
  for (const SpkBranch& b : d.branches) order.push_back(&b);
  ref.response.assign(branches,
                      std::vector<std::vector<Cx>>(points + 1, std::vector<Cx>(m + 1)));
  ref.filter.assign(branches, std::vector<Cx>(points + 1));
  ref.admittance.assign(points + 1, std::vector<Cx>(kDriverSlots));
  ref.spl = ref.admittance;
  ref.inputImpedance.assign(points + 1, 0.0);
  ref.sum.assign(points + 1, std::vector<Cx>(m + 1));
  ref.power.assign(points + 1, std::vector<double>(m + 1));
  ref.sumOfSizes = ref.power;
  ref.target.assign(points + 1, 0.0);
  ref.targetImpedance = ref.target;
  ref.weighting.assign(points + 1, 0.0);

  // The mean distance over all pairs of branch and observation point is taken off each path in the
  // phase term. This removes a common delay and leaves the differences between paths intact.
  double mean = 0.0;
  for (const SpkBranch* b : order)
    for (int k = 1; k <= m; ++k) {
      const ObservationPoint& o = d.Point(k);
      mean += std::hypot(double{o.x} - b->x, double{o.y} - b->y, double{o.z} - b->z);
    }
  mean /= branches * m;
  // Drivers without an EPD entry keep radius 0 and are treated as radiating equally in all
  // directions.
  double radius[kDriverSlots] = {};
  for (const EpdEntry& e : d.epdEntries) radius[e.driver] = e.diameter / 2.0;

  for (int p = 1; p <= points; ++p) {
    const double f = grid.frequency[p];
    for (int drv = 1; drv <= kMaxDrivers; ++drv) {
      ref.admittance[p][drv] = 1.0 / ImpedanceLike(d, ModuleKind::Impedance, drv, f);
      // Sensitivities hold at 2.83 V, so the 4 V of the four-way system raise the level by 20
      // log10(4 / 2.83) = 3.0 dB.
      ref.spl[p][drv] =
          d.inputVoltage / 2.83 * PressureLike(d, ModuleKind::SoundPressure, drv, f);
    }
    ref.target[p] = PressureLike(d, ModuleKind::Target, 0, f);
    // The weighting is compared by size alone, so its phase is discarded.
    ref.weighting[p] = std::abs(PressureLike(d, ModuleKind::Weighting, 0, f));
    // The target impedance: ICR replaces the start value, it does not scale.
    Cx z = 1.0;
    for (const auto& e : d.icrEntries)
      if (e.module == ModuleKind::TargetImpedance) z = double{e.value};
    for (const auto& e : d.impEntries)
      if (e.module == ModuleKind::TargetImpedance) z *= RefImp(e, f);
    ref.targetImpedance[p] = z;

    Cx current;
    const std::vector<Cx> v = SolveNodes(d, ref.admittance[p], f, current);
    ref.inputImpedance[p] = 1.0 / current;
    for (int i = 0; i < branches; ++i) {
      const SpkBranch& b = *order[i];
      // Node 2 minus node 1 fixes the sign; swapping them would turn the phase by 180 degrees. The
      // branch's polarity is applied separately, in the response.
      ref.filter[i][p] = v[b.node2] - v[b.node1];
      // The angle between the driver's axis and the z axis. Tilts of 10 and 5 degrees give
      // acos(0.98481 * 0.99619) = 11.17 degrees.
      const double axis = std::acos(std::cos(double{b.alpha}) * std::cos(double{b.beta}));
      for (int k = 1; k <= m; ++k) {
        const ObservationPoint& o = d.Point(k);
        const double dx = double{o.x} - b.x, dy = double{o.y} - b.y,
                     dz = double{o.z} - b.z;
        const double r = std::hypot(dx, dy, dz);
        // Both angles are measured from the z axis and subtracted. The sign of the difference has
        // no effect, because Piston is even.
        const double theta = std::acos(dz / r) - axis;
        const double x = 2 * kPi * radius[b.driver] * f / 345.0 * std::sin(theta);
        // Twice Piston is 1 on axis, so the pattern leaves the axial level unchanged.
        const double directivity = radius[b.driver] > 0 ? 2 * Piston(x) : 1.0;
        const Cx response = ref.spl[p][b.driver] * double{b.polarity} * directivity / r *
                            std::exp(-kJ * (2 * kPi * f * (r - mean) / 345.0));
        ref.response[i][p][k] = response;
        const Cx product = response * ref.filter[i][p];
        // Three sums over the branches: pressures with phase, squared magnitudes, and plain
        // magnitudes. The last shows how strongly the drivers cancel and sets the tolerance in
        // ExpectAgreement.
        ref.sum[p][k] += product;
        ref.power[p][k] += std::norm(product);
        ref.sumOfSizes[p][k] += std::abs(product);
      }
    }
  }
  return ref;
}

double Db(double magnitude) { return 20 * std::log10(magnitude); }
double PhaseDifference(double a, double b) {
  // fmod leaves a value between -360 and 360, which is then folded to the shortest way round: 179
  // against -179 gives 358, then -2. Without this, phases on either side of the wrap would seem
  // far apart.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Relative distance of a stored value from its reference.
double Off(Complex stored, Cx reference) {
  // The complex distance covers magnitude and phase at once. A NaN in the stored value makes
  // EXPECT_LT fail rather than pass.
  return std::abs(Cx(stored.re, stored.im) - reference) / std::abs(reference);
}

// Collects what the reader and the validity check report.
struct Messages : ReadingReport {
  void Error(int, const std::string& message, int line) override {
    text += message + " in line " + std::to_string(line) + "\n";
  }
  void Invalid(int, const std::string& message) override { text += message + "\n"; }
  std::string text;
};

// A data set read and computed at the default grid.
struct Computed {
  explicit Computed(LineSource&& source)
      : system(ComputeSystem(source, DefaultAnalysis(), &messages)) {}
  // Must stay ahead of system: members are initialised in order of declaration, and ComputeSystem
  // receives a pointer to this object.
  Messages messages;
  std::unique_ptr<ComputedSystem> system;
  // This and the members below refer into *system or are read from it, so they must follow it in
  // the declaration.
  const SystemDescription& description = system->description;
  const FrequencyGrid& grid = system->grid;
  const ResponseStore* store = system->results.get();
  const int points = system->Points();
  const ComputationIssues& issues = system->issues;
  const ReadOutcome& outcome = system->outcome;
  const bool solved = system->circuitSolved;
};

void ExpectAgreement(const Computed& s) {
  // The fatal checks come first, so the reference is not computed from a description that failed
  // to read or solve; the collected messages are printed with the failure.
  ASSERT_EQ(s.outcome.errorCount, 0) << s.messages.text;
  ASSERT_TRUE(s.description.dataValid()) << s.messages.text;
  ASSERT_TRUE(s.solved);
  EXPECT_FALSE(s.issues.Any());
  const SystemDescription& d = s.description;
  const ResponseStore& st = *s.store;
  const Reference ref = Compute(d, s.grid, s.points);
  std::vector<const SpkBranch*> order;
  for (const SpkBranch& b : d.branches) order.push_back(&b);

  for (int p = 1; p <= s.points; ++p) {
    const std::string at = " at " + std::to_string(s.grid.frequency[p]) + " Hz";
    const int m = static_cast<int>(d.observationPoints.size());
    for (int drv = 1; drv <= kMaxDrivers; ++drv) {
      EXPECT_LT(Off(st.driverAdmittance[p][drv], ref.admittance[p][drv]), 2e-5)
          << "admittance of driver " << drv << at;
      EXPECT_LT(Off(st.driverSpl[p][drv], ref.spl[p][drv]), 1e-4)
          << "SPL of driver " << drv << at;
    }
    EXPECT_NEAR(st.targetSpl[p], Db(std::abs(ref.target[p])), 1e-3) << at;
    EXPECT_NEAR(
        PhaseDifference(st.targetSplPhase[p], std::arg(ref.target[p]) * 180 / kPi), 0.0,
        1e-2)
        << at;
    EXPECT_NEAR(st.weighting[p], ref.weighting[p], 1e-5 * ref.weighting[p]) << at;
    // The store holds the target impedance as the level and phase of its reciprocal, hence both
    // minus signs: 6 ohm is stored as -15.56 dB.
    EXPECT_NEAR(st.targetImpedance[p], -Db(std::abs(ref.targetImpedance[p])), 1e-3) << at;
    EXPECT_NEAR(PhaseDifference(st.targetImpedancePhase[p],
                                -std::arg(ref.targetImpedance[p]) * 180 / kPi),
                0.0, 1e-2)
        << at;
    EXPECT_LT(Off(st.inputImpedance[p], ref.inputImpedance[p]), 1e-4)
        << "input impedance" << at;

    for (size_t i = 0; i < order.size(); ++i) {
      // The store is indexed by the branch's number, the reference by its position i in the
      // description.
      const BranchResponse& r = st.branchResponse[order[i]->number];
      const std::string branch = "branch " + std::to_string(order[i]->number) + at;
      EXPECT_LT(Off(r.filterResponse[p], ref.filter[i][p]), 1e-4) << branch;
      for (int k = 1; k <= m; ++k) {
        EXPECT_LT(Off(r.driverResponse[p][k], ref.response[i][p][k]), 1e-4)
            << branch << k;
        // The product carries the relative errors of both factors, so its tolerance is twice
        // theirs.
        EXPECT_LT(Off(r.productResponse[p][k], ref.response[i][p][k] * ref.filter[i][p]),
                  2e-4)
            << branch << k;
      }
    }
    double meanSpl = 0.0, meanPower = 0.0;
    int active = 0, activePoint = 0;
    for (int k = 1; k <= m; ++k) {
      // activePoint ends as the last active point and is used only if it is the sole one.
      if (d.Point(k).active) ++active, activePoint = k;
      const double level = Db(std::abs(ref.sum[p][k]));
      // Cancellation between the drivers costs digits in single precision.
      const double cancellation = ref.sumOfSizes[p][k] / std::abs(ref.sum[p][k]);
      EXPECT_NEAR(st.totalSpl[p][k], level, 1e-3 + 1e-4 * cancellation)
          << "point " << k << at;
      EXPECT_NEAR(
          PhaseDifference(st.totalSplPhase[p][k], std::arg(ref.sum[p][k]) * 180 / kPi),
          0.0, 1e-2 + 1e-3 * cancellation)
          << "point " << k << at;
      // The sum is already of squares, hence 10 rather than 20 times the logarithm.
      const double power = 10 * std::log10(ref.power[p][k]);
      EXPECT_NEAR(st.totalPower[p][k], power, 1e-3) << "point " << k << at;
      meanSpl += level / m;
      meanPower += power / m;
    }
    // Slot 0 holds the mean over all observation points, inactive ones included, averaged in
    // decibels and not as pressures.
    EXPECT_NEAR(st.totalSpl[p][0], meanSpl, 2e-2) << at;
    EXPECT_NEAR(st.totalPower[p][0], meanPower, 1e-3) << at;
    // A phase has no useful mean, so slot 0 repeats that of a single active point and otherwise
    // holds the marker 360. The comparison is exact because nothing is computed.
    EXPECT_EQ(st.totalSplPhase[p][0],
              active == 1 ? st.totalSplPhase[p][activePoint] : 360.0f)
        << at;
  }
}

TEST(IndependentReference, FourWaySystemAgreesAtEveryPoint) {
  Computed s{TextLineSource(kFourWay)};
  // The inactive point counts here too.
  ASSERT_EQ(s.description.observationPoints.size(), 3u);
  ExpectAgreement(s);
}

TEST(IndependentReference, SampleAgreesAtEveryPoint) {
  ExpectAgreement(Computed{SampleLineSource()});
}

TEST(IndependentReference, EveryFilterTypeFollowsItsFamily) {
  struct Band {
    int first, last;
    std::string bands;
  };
  // Types 1 and 2 have no family of their own beyond complementarity; their
  // high-pass is D minus the low-pass numerator in the reference.
  const std::vector<Band> families = {{1, 6, "LH"},  {7, 10, "LHA"}, {11, 16, "LH"},
                                      {11, 11, "A"}, {13, 13, "A"},  {15, 15, "A"},
                                      {17, 22, "LH"}};
  // Ratios f/fc from far below to far above the corner, with the corner itself and two of the
  // Bessel scale factors.
  const std::vector<double> ratios = {0.05, 0.3, 0.7861, 1.0, 1.4689, 3.0, 20.0};
  for (const Band& family : families) {
    for (int type = family.first; type <= family.last; ++type) {
      for (char band : family.bands) {
        FilterEntry e;
        e.type = static_cast<int16_t>(type);
        e.passband = band;
        e.fc = 1000.0f;
        for (double r : ratios) {
          const Factor got = Filter(e, static_cast<float>(1000.0 * r));
          // Fatal, since the value is dereferenced just below.
          ASSERT_TRUE(got.has_value()) << type << band;
          const Cx expected = FilterReference(type, band, kJ * r);
          // The tables give the coefficients to four to nine digits.
          EXPECT_LT(Off(*got, expected), 3e-4) << "type " << type << band << " r " << r;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zephon
