// The unit factors every computation shares, as the program has always used
// them (so that every printed digit stays the same):
//   omega = kTwoPi x f;  dB = ln(x) x kDecibelsPerNeper;
//   radians = degrees x kDegreesToRadians, and back with kRadiansToDegrees.
#ifndef ZEPHON_BASE_UNITS_H_
#define ZEPHON_BASE_UNITS_H_

namespace zephon {

inline constexpr double kTwoPi = 6.283185308;
inline constexpr double kDecibelsPerNeper = 8.685889638;  // 20 / ln 10
inline constexpr double kDegreesToRadians = 0.01745329252;
inline constexpr double kRadiansToDegrees = 57.29577951;

}  // namespace zephon

#endif  // ZEPHON_BASE_UNITS_H_
