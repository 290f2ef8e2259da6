/*
 * Checks complex arithmetic, polar conversion, decibels and sign against values worked out by
 * hand. One operand pair goes through the four operators, and a table of points goes through the
 * polar conversion, with phases in degrees. The decibel and sign checks pin down what zero and
 * negative input give, where a logarithm has no value to offer.
 */
#include "core/base/complex_arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace zephon {
namespace {

TEST(ComplexArithmetic, Operations) {
  const Complex a{3.0f, -2.0f}, b{0.5f, 4.0f};
  struct Case {
    char op;
    Complex expected;
  };
  // The product is left unsummed: -2j x 4j adds 8 to 1.5, and -2j x 0.5 takes 1 from 12, so the
  // result is 9.5 + 11j.
  const std::vector<Case> cases = {
      {'+', {3.5f, 2.0f}},
      {'-', {2.5f, -6.0f}},
      {'*', {1.5f + 8.0f, 12.0f - 1.0f}},
      // (3 - 2j)(0.5 - 4j) / 16.25 = (-6.5 - 13j) / 16.25
      {'/', {-0.4f, -0.8f}},
  };
  for (const Case& c : cases) {
    const Complex r = ComplexOp(a, c.op, b);
    EXPECT_FLOAT_EQ(r.re, c.expected.re) << c.op;
    EXPECT_FLOAT_EQ(r.im, c.expected.im) << c.op;
  }
}

TEST(ComplexArithmetic, PolarFormAtItsEdges) {
  struct Case {
    Complex z;
    float magnitude, phase;
  };
  const std::vector<Case> cases = {
      {{-1.0f, 0.0f}, 1.0f, 180.0f},  // the negative real axis is +180
      {{0.0f, 0.0f}, 0.0f, 0.0f},     // practically 0
      {{0.0f, -2.0f}, 2.0f, -90.0f},
      {{0.0f, 3.0f}, 3.0f, 90.0f},
      {{1.0f, 1.0f}, 1.41421356f, 45.0f},
      {{-1.0f, 1.0f}, 1.41421356f, 135.0f},
      {{-1.0f, -1.0f}, 1.41421356f, -135.0f},
      {{-3.0f, -1.0e-20f}, 3.0f, -180.0f},
      {{4.0f, -3.0f}, 5.0f, -36.8698976f},
      // |z| beyond single precision is held at the largest single.
      {{FLT_MAX, FLT_MAX}, FLT_MAX, 45.0f},
  };
  for (const Case& c : cases) {
    const Polar p = ToPolar(c.z);
    EXPECT_FLOAT_EQ(p.magnitude, c.magnitude) << c.z.re << " " << c.z.im;
    EXPECT_NEAR(p.phase, c.phase, 1e-5) << c.z.re << " " << c.z.im;
  }
}

TEST(ComplexArithmetic, DecibelsAndSign) {
  EXPECT_EQ(ToDecibels(0.0f), -999.0f);
  EXPECT_EQ(ToDecibels(-2.0f), -999.0f);
  EXPECT_EQ(ToDecibels(1.0f), 0.0f);
  EXPECT_NEAR(ToDecibels(10.0f), 20.0f, 1e-5);
  EXPECT_NEAR(ToDecibels(0.5f), -6.0206f, 1e-4);
  EXPECT_EQ(SignOf(0.0f), 1.0f);
  // Minus zero is not below zero, so it counts as positive; a test of the sign bit would give -1
  // here.
  EXPECT_EQ(SignOf(-0.0f), 1.0f);
  EXPECT_EQ(SignOf(-1.0e-30f), -1.0f);
  EXPECT_EQ(SignOf(7.0f), 1.0f);
}

}  // namespace
}  // namespace zephon
