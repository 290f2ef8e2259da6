/*
 * Evaluates box, driver and impedance models as ratios of polynomials in s = jr, where r is the
 * frequency over a resonance frequency. Coefficients are listed from the lowest power up. A
 * DivisionGuard accompanies the divisions by parameters and is handed to the closing Quotient or
 * Checked, so a division by zero anywhere yields an empty factor instead of needing a test at each
 * step. The passive radiator's terms and denominator are shared by the sound-pressure and
 * impedance models, which differ in the Q they pass in.
 */
#include "core/models/driver_models.h"

#include <cctype>

#include "core/base/complex_arithmetic.h"
#include "core/base/units.h"

namespace zephon {
namespace {

// 2 pi where it multiplies an inductance.
constexpr double kTwoPiInductive = 6.2831855;

// Reciprocals and products used by both the numerator and denominator of the passive-radiator
// models. t1 and t2 are complementary shares that add up to 1: alpha 3 and spare1 1 give 0.75 and
// 0.25.
struct PassiveRadiatorTerms {
  double q1, s2, l, s3, t1, t2, t3, t4;
};

PassiveRadiatorTerms Terms(const BoxModelEntry& e, double q, DivisionGuard& g) {
  PassiveRadiatorTerms t{};
  t.q1 = g.Div(1.0, q);
  t.s2 = g.Div(1.0, e.spare2);
  t.l = g.Div(1.0, e.ql);
  t.s3 = g.Div(1.0, e.spare3);
  t.t1 = g.Div(e.alpha, double{e.alpha} + e.spare1);
  t.t2 = g.Div(e.spare1, double{e.alpha} + e.spare1);
  t.t3 = t.l * t.s3;
  t.t4 = e.h * (t.t1 * t.s2 + t.s2 * t.t3 + t.l + t.s3);
  return t;
}

// c[i] is the coefficient of s^i. t must come from the same entry and guard. As a check on
// changes: with q1, s2, l and s3 all 0 it reduces to s^5 + (h^2 + alpha + 1) s^3 + ((1 + alpha) t2
// + t1) h^2 s.
void Denominator(const BoxModelEntry& e, const PassiveRadiatorTerms& t, DivisionGuard& g,
                 std::array<double, 6>& c) {
  const double h = e.h, alpha = e.alpha, h2 = h * h;
  c[5] = t.s2 * t.l + 1.0;
  c[4] = t.t4 + t.q1 + (t.l * t.q1 + g.Div(alpha, h)) * t.s2;
  c[3] = ((t.t2 + t.t1) + (t.t2 * t.s2 + t.s3) * t.l) * h2 + t.q1 * t.t4 +
         (alpha * t.s3 + t.l) * t.s2 + alpha + 1.0;
  c[2] = (((t.s2 * t.q1 + h) * t.l + t.q1) * h2 + alpha * h * t.s2) * t.t2 + t.t4 +
         alpha * h * t.s3 + h2 * t.q1 * (t.t3 + t.t1);
  c[1] = (((1.0 + alpha) + (t.q1 * h + t.s2) * t.l) * t.t2 + t.t1 + t.t3) * h2;
  c[0] = t.t2 * h2 * h * t.l;
  // Stored coefficients are singles.
  for (double& x : c) x = static_cast<float>(x);
}

}  // namespace

// c is written even when a division fails, so its contents mean something only if the result is
// true.
bool PassiveRadiatorDenominator(const BoxModelEntry& entry, double q,
                                std::array<double, 6>& c) {
  DivisionGuard guard;
  Denominator(entry, Terms(entry, q, guard), guard, c);
  return !guard.Failed();
}

// For closed and vented boxes the highest powers of numerator and denominator both have
// coefficient 1, so the factor tends to 1 far above fs. A closed box with alpha 0 has magnitude
// Qts at r = 1: -1 / (j / Qts).
Factor BoxSpl(const BoxModelEntry& e, float f) {
  DivisionGuard g;
  const double r = g.Div(f, e.fs);
  const double alpha = e.alpha, h = e.h;
  switch (e.kind) {
    case BoxKind::Closed:
      return Quotient(PolynomialAtJr({0, 0, 1}, r),
                      PolynomialAtJr({1.0 + alpha, g.Div(1.0, e.qts), 1}, r), g);
    case BoxKind::Vented: {
      const double a = g.Div(1.0, e.qts) + g.Div(h, e.ql);
      const double b = g.Div(h, double{e.ql} * e.qts) + h * h + 1.0 + alpha;
      const double c = g.Div(h * h, e.qts) + g.Div(h, e.ql);
      return Quotient(PolynomialAtJr({0, 0, 0, 0, 1}, r),
                      PolynomialAtJr({h * h, c, b, a, 1}, r), g);
    }
    case BoxKind::PassiveRadiator: {
      const PassiveRadiatorTerms t = Terms(e, e.qts, g);
      std::array<double, 6> d{};
      Denominator(e, t, g, d);
      const double n4 = g.Div(h, e.spare3);
      const double n3 = g.Div(double{e.spare1} * h * h, alpha + e.spare1);
      return Quotient(PolynomialAtJr({0, 0, 0, n3, n4, 1}, r), PolynomialAtJr(d, r), g);
    }
    case BoxKind::None:
      break;
  }
  return std::nullopt;
}

// m is the dimensionless resonance term, which is then scaled by Re / Qes and added to the coil's
// Re and inductance. For a closed box with alpha 0 it equals Qms at r = 1, so Re 6, Qes 0.5 and
// Qms 4 give 6 + 12 * 4 = 54 ohms plus the inductive part.
Factor BoxImpedance(const BoxModelEntry& e, float f) {
  DivisionGuard g;
  const double r = g.Div(f, e.fs);
  const double alpha = e.alpha, h = e.h;
  Factor m;
  switch (e.kind) {
    case BoxKind::Closed:
      m = Quotient(PolynomialAtJr({0, 1}, r),
                   PolynomialAtJr({1.0 + alpha, g.Div(1.0, e.qms), 1}, r), g);
      break;
    case BoxKind::Vented: {
      const double a = g.Div(1.0, e.qms) + g.Div(h, e.ql);
      const double b = g.Div(h, double{e.ql} * e.qms) + h * h + 1.0 + alpha;
      const double c = g.Div(h * h, e.qms) + g.Div(h, e.ql);
      m = Quotient(PolynomialAtJr({0, h * h, g.Div(h, e.ql), 1}, r),
                   PolynomialAtJr({h * h, c, b, a, 1}, r), g);
      break;
    }
    case BoxKind::PassiveRadiator: {
      const PassiveRadiatorTerms t = Terms(e, e.qms, g);
      std::array<double, 6> d{};
      Denominator(e, t, g, d);
      const double h2 = h * h;
      const double n4 = t.s2 * t.l + 1.0;
      const double n3 = h * (t.t1 * t.s2 + t.s3 + t.s2 * t.l * t.s3 + t.l);
      const double n2 = h2 * (t.t2 + t.t1 + t.t2 * t.s2 * t.l + t.l * t.s3);
      const double n1 = h2 * h * t.t2 * t.l;
      m = Quotient(PolynomialAtJr({0, n1, n2, n3, n4}, r), PolynomialAtJr(d, r), g);
      break;
    }
    case BoxKind::None:
      return std::nullopt;
  }
  // Has to precede the dereference of m below.
  if (!m) return std::nullopt;
  const float scale = static_cast<float>(g.Div(e.re, e.qes));
  const float inductive = static_cast<float>(kTwoPiInductive * f * e.le);
  const Complex z = ComplexOp({e.re, inductive}, '+', ComplexOp({scale, 0.0f}, '*', *m));
  return Checked(z, g);
}

Factor Imp(const ImpEntry& entry, float f) {
  const double p1 = entry.p[0], p2 = entry.p[1], p3 = entry.p[2], p4 = entry.p[3],
               p5 = entry.p[4];
  // These exact comparisons also protect the unguarded divisions below by p1, p2, p5 and d = p3 -
  // p2.
  if (p5 == 0.0 || p3 == 0.0 || p3 == p2 || p1 == 0.0 || p2 == 0.0)
    return Checked({entry.p[1], 0.0f});
  DivisionGuard g;
  const double r = f / p1;
  const double d = p3 - p2;
  // e is d in parallel with p2, so gq works out as p5 * p3 / p2: p2 6, p3 30 and p5 0.4 give d 24,
  // e 4.8 and gq 2. At r = 1 the quotient is then p3 plus j times the reactance of p4, here 6 /
  // 0.4 * 2 = 30 ohms in the real part.
  const double e = g.Div(1.0, 1.0 / d + 1.0 / p2);
  const double gq = g.Div(p5 * d, e);
  const double m = kTwoPi * p1 * p4 / p2;
  const double r2 = r * r;
  const Complex numerator{static_cast<float>((1.0 - (g.Div(m, gq) + 1.0) * r2) * p2),
                          static_cast<float>((1.0 / p5 + m - m * r2) * r * p2)};
  const Complex denominator{static_cast<float>(1.0 - r2),
                            static_cast<float>(g.Div(r, gq))};
  return Quotient(numerator, denominator, g);
}

Factor Hlr(const HlrEntry& entry, float f) {
  DivisionGuard g;
  const double r = g.Div(f, entry.f0);
  const double a = entry.a;
  const double inverseQes = g.Div(1.0, entry.qes);
  const double inverseQt = inverseQes + g.Div(1.0, entry.qms);
  // With a = 0 the cubic term vanishes and this is the second-order s^2 + s / Qt + 1, whose factor
  // at r = 1 has magnitude Qt for both responses.
  const WideComplex d = PolynomialAtJr({1.0, inverseQt + a, 1.0 + a * inverseQes, a}, r);
  const bool highPass = std::toupper(static_cast<unsigned char>(entry.response)) == 'H';
  const WideComplex n = highPass ? PolynomialAtJr({0, 0, 1}, r) : WideComplex{1.0, 0.0};
  return Quotient(n, d, g);
}

// The same box kind goes by different keywords in impedance modules and in the others, so the
// entry's module is looked at as well as its kind.
std::string_view BoxKeyword(const BoxModelEntry& entry) {
  const bool impedance = entry.module == ModuleKind::Impedance ||
                         entry.module == ModuleKind::TargetImpedance;
  switch (entry.kind) {
    case BoxKind::Closed:
      return impedance ? "ICB" : "ACB/SCB";
    case BoxKind::Vented:
      return impedance ? "IVB" : "SVB";
    case BoxKind::PassiveRadiator:
      return impedance ? "IPR" : "SPR";
    case BoxKind::None:
      break;
  }
  return "box model";
}

}  // namespace zephon
