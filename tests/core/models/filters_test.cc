/*
 * Checks the complex factors that Filter, Peak and Tfn return for one entry at one frequency.
 * Known values at chosen frequencies come first, then properties that hold over a range of
 * frequencies: pairs that add up to one, all-pass magnitude and corner levels. The last test
 * covers entries that must give no factor at all. Comparing complex values, and not just
 * magnitudes, also catches a wrong sign or phase.
 */
#include "core/models/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace zephon {
namespace {

using Cx = std::complex<double>;

FilterEntry MakeFilter(int type, char passband, float fc = 1000.0f) {
  FilterEntry e;
  e.type = static_cast<int16_t>(type);
  e.passband = passband;
  e.fc = fc;
  return e;
}

// A missing factor is recorded as a failure without ending the test. The NaN returned in its place
// then fails the comparisons too, so the name of the case still gets printed.
Cx Eval(const Factor& factor) {
  EXPECT_TRUE(factor.has_value());
  return factor ? Cx(factor->re, factor->im) : Cx(NAN, NAN);
}

// With fc at 1000 Hz, r is the frequency ratio f / fc, so the filter is evaluated at s = j r.
Cx FilterAt(int type, char passband, double r) {
  return Eval(Filter(MakeFilter(type, passband), static_cast<float>(1000.0 * r)));
}

struct ValueCase {
  std::string name;
  Factor factor;
  Cx expected;
  double tolerance;
};

TEST(Filters, ValuesAtNamedFrequencies) {
  // Second-order Bessel low-pass 1 / (1 + sqrt(3) k s + k^2 s^2) at s = j. The scale k moves the 3
  // dB point to fc: the squared denominator is 0.382^2 + 1.3616^2 = 2.0, so the magnitude is about
  // 0.7071.
  const double k = 0.7861;
  const Cx bessel2 = 1.0 / Cx(1.0 - k * k, 1.732050808 * k);
  MpeEntry peak{2000.0f, std::pow(10.0f, 3.0f / 20.0f), 1.82f, 1,
                ModuleKind::SoundPressure};
  MpeEntry dip = peak;
  dip.gain = std::pow(10.0f, -3.0f / 20.0f);
  MpeEntry flat = peak;
  flat.gain = 1.0f;
  TfnEntry lowPass;
  lowPass.normalisingFrequency = 100.0f;
  lowPass.numeratorCount = 1;
  lowPass.denominatorCount = 2;
  // Slot 1 is the numerator, slots 2 and 3 the denominator in rising powers of s, which gives 1 /
  // (1 + s).
  lowPass.coefficients[1] = lowPass.coefficients[2] = lowPass.coefficients[3] = 1.0f;
  // 2 + 3s + s^2 over 1 + s at s = 2j: (-2 + 6j) / (1 + 2j) = 2 + 2j.
  TfnEntry quadratic;
  quadratic.normalisingFrequency = 100.0f;
  quadratic.numeratorCount = 3;
  quadratic.denominatorCount = 2;
  // Element 0 is a filler, as coefficients count from 1. The numerator takes 2, 3, 1 and the
  // denominator follows it with 1, 1.
  const float q[] = {0, 2, 3, 1, 1, 1};
  for (int i = 1; i <= 5; ++i) quadratic.coefficients[i] = q[i];

  // At fc the odd terms of the fourth-order Butterworth polynomial cancel and 1 - 3.4142 + 1 =
  // -1.4142 is left, hence -0.7071. Far above fc the fifth-order high-passes settle at -1 and the
  // sixth-order one at +1.
  const std::vector<ValueCase> cases = {
      {"BUT 1 low at fc", Filter(MakeFilter(11, 'L'), 1000.0f), Cx(0.5, -0.5), 1e-6},
      {"BUT 4 low at fc", Filter(MakeFilter(14, 'L'), 1000.0f), Cx(-0.70710678, 0.0),
       1e-6},
      {"BES 2 low at fc", Filter(MakeFilter(18, 'L'), 1000.0f), bessel2, 1e-6},
      {"BUT 5 high far above", Filter(MakeFilter(15, 'H'), 1.0e7f), Cx(-1.0, 0.0), 1e-3},
      {"BES 5 high far above", Filter(MakeFilter(21, 'H'), 1.0e7f), Cx(-1.0, 0.0), 1e-3},
      {"BES 6 high far above", Filter(MakeFilter(22, 'H'), 1.0e7f), Cx(1.0, 0.0), 1e-3},
      {"BES 3 low far below", Filter(MakeFilter(19, 'L'), 1.0e-3f), Cx(1.0, 0.0), 1e-5},
      // |D|^2 = r^32 leaves single precision; the factor must not.
      {"LKR 8 low at 1 MHz", Filter(MakeFilter(10, 'L', 10.0f), 1.0e6f), Cx(0.0, 0.0),
       1e-9},
      {"LKR 8 high at 1 MHz", Filter(MakeFilter(10, 'H', 10.0f), 1.0e6f), Cx(1.0, 0.0),
       1e-4},
      {"lower case passband", Filter(MakeFilter(11, 'l'), 1000.0f), Cx(0.5, -0.5), 1e-6},
      {"MPE +3 dB at f0", Peak(peak, 2000.0f), Cx(1.4125375, 0.0), 1e-5},
      {"MPE -3 dB at f0", Peak(dip, 2000.0f), Cx(0.7079458, 0.0), 1e-5},
      {"MPE far below", Peak(peak, 2.0f), Cx(1.0, 0.0), 1e-3},
      {"MPE far above", Peak(dip, 2.0e6f), Cx(1.0, 0.0), 1e-3},
      {"MPE gain 1", Peak(flat, 1500.0f), Cx(1.0, 0.0), 1e-7},
      {"TFN 1/(1+s) at f0", Tfn(lowPass, 100.0f), Cx(0.5, -0.5), 1e-6},
      {"TFN quadratic", Tfn(quadratic, 200.0f), Cx(2.0, 2.0), 1e-5},
  };
  for (const ValueCase& c : cases) {
    const Cx v = Eval(c.factor);
    EXPECT_NEAR(v.real(), c.expected.real(), c.tolerance) << c.name;
    EXPECT_NEAR(v.imag(), c.expected.imag(), c.tolerance) << c.name;
  }
}

const std::vector<double> kRatios = {0.01, 0.3, 0.77, 1.0, 1.3, 2.9, 40.0};

TEST(Filters, ComplementaryPairsAddUpToOne) {
  for (int type = 1; type <= 6; ++type) {
    for (double r : kRatios) {
      const Cx sum = FilterAt(type, 'L', r) + FilterAt(type, 'H', r);
      EXPECT_NEAR(std::abs(sum - 1.0), 0.0, 1e-5) << "type " << type << " r " << r;
    }
  }
  // The squared Butterworth pair sums to (1 + s^2) / (1 + s)^2: zero at fc.
  EXPECT_NEAR(std::abs(FilterAt(7, 'L', 1.0) + FilterAt(7, 'H', 1.0)), 0.0, 1e-6);
  // The same point as r = 0.5. The sum is 0.75 / (0.75 + j), of magnitude 0.6, so this pair does
  // not add up to one.
  const Cx s(0.0, 0.5);
  EXPECT_NEAR(std::abs(FilterAt(7, 'L', 0.5) + FilterAt(7, 'H', 0.5) -
                       (1.0 + s * s) / ((1.0 + s) * (1.0 + s))),
              0.0, 1e-6);
}

TEST(Filters, AllPassTypesHaveUnitMagnitude) {
  // Type 7 belongs here although its low-pass and high-pass cancel at fc, so its all-pass cannot
  // be their plain sum. Types 12 and 18 are absent because they refuse 'A', as the last test
  // checks.
  for (int type : {7, 8, 9, 10, 11, 13, 15}) {
    for (double r : kRatios) {
      EXPECT_NEAR(std::abs(FilterAt(type, 'A', r)), 1.0, 1e-5)
          << "type " << type << " r " << r;
    }
  }
}

TEST(Filters, ButterworthAndSquaredButterworthCornerLevels) {
  // Every Butterworth order is 3 dB down at fc on both sides; the squared
  // polynomials of types 7 to 10 are 6 dB down.
  for (int type = 11; type <= 16; ++type) {
    EXPECT_NEAR(std::abs(FilterAt(type, 'L', 1.0)), 0.70710678, 2e-4) << type;
    EXPECT_NEAR(std::abs(FilterAt(type, 'H', 1.0)), 0.70710678, 2e-4) << type;
  }
  for (int type = 7; type <= 10; ++type) {
    // For type 7 this is 1 / (1 + j)^2 = 1 / (2j), of magnitude 0.5.
    EXPECT_NEAR(std::abs(FilterAt(type, 'L', 1.0)), 0.5, 1e-5) << type;
    EXPECT_NEAR(std::abs(FilterAt(type, 'H', 1.0)), 0.5, 1e-5) << type;
  }
}

TEST(Filters, UnevaluableEntriesGiveNoFactor) {
  MpeEntry zeroGain{1000.0f, 0.0f, 2.0f, 1, ModuleKind::SoundPressure};
  MpeEntry zeroQ{1000.0f, 2.0f, 0.0f, 1, ModuleKind::SoundPressure};
  MpeEntry zeroF0{0.0f, 2.0f, 2.0f, 1, ModuleKind::SoundPressure};
  TfnEntry zeroDenominator;
  zeroDenominator.normalisingFrequency = 100.0f;
  zeroDenominator.numeratorCount = 1;
  zeroDenominator.denominatorCount = 1;
  zeroDenominator.coefficients[1] = 1.0f;
  TfnEntry noCoefficients = zeroDenominator;
  noCoefficients.denominatorCount = 0;
  TfnEntry zeroFrequency = zeroDenominator;
  // A denominator of 1 leaves the zero frequency as the one reason to refuse this entry.
  zeroFrequency.coefficients[2] = 1.0f;
  zeroFrequency.normalisingFrequency = 0.0f;
  struct Case {
    std::string name;
    Factor factor;
  };
  const std::vector<Case> cases = {
      {"fc 0", Filter(MakeFilter(12, 'L', 0.0f), 100.0f)},
      {"all-pass not allowed", Filter(MakeFilter(12, 'A'), 100.0f)},
      {"Bessel all-pass", Filter(MakeFilter(18, 'A'), 100.0f)},
      {"type 0", Filter(MakeFilter(0, 'L'), 100.0f)},
      {"MPE gain 0", Peak(zeroGain, 100.0f)},
      {"MPE Q 0", Peak(zeroQ, 100.0f)},
      {"MPE f0 0", Peak(zeroF0, 100.0f)},
      {"TFN denominator 0", Tfn(zeroDenominator, 100.0f)},
      {"TFN count 0", Tfn(noCoefficients, 100.0f)},
      {"TFN f0 0", Tfn(zeroFrequency, 100.0f)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.factor.has_value()) << c.name;
}

}  // namespace
}  // namespace zephon
