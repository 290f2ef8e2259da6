// The filter, equaliser and transfer-function factors that shape driver,
// target and weighting responses. Each returns the complex factor at one
// frequency (Hz); the caller multiplies its function by it. An empty factor
// means the entry cannot be evaluated there (a zero reference frequency, a
// zero Q or gain, a TFN denominator of 0): see model_factor.h.
#ifndef ZEPHON_MODELS_FILTERS_H_
#define ZEPHON_MODELS_FILTERS_H_

#include <string_view>

#include "core/description/system_description.h"
#include "core/models/model_factor.h"

namespace zephon {

// N(j r) / D(j r), r = f / fc, for the entry's type (1 to 22) and passband
// letter ('L', 'H' or 'A', either case). Types 1 to 6 are complementary
// low/high pairs, 7 to 10 the squared Butterworth polynomials, 11 to 16
// Butterworth, 17 to 22 Bessel with the passband's frequency scale. A
// combination the reader does not allow gives an empty factor.
Factor Filter(const FilterEntry& entry, float f);

// The MPE peak (gain > 1) or dip (gain < 1) of the entry's centre frequency
// and Q: the gain itself at f0, 1 far from it.
Factor Peak(const MpeEntry& entry, float f);

// The ratio of the entry's numerator and denominator polynomials in s = j f / f0.
Factor Tfn(const TfnEntry& entry, float f);

// The keyword family of a filter type, for notices: "FIL", "LKR", "BUT" or "BES".
std::string_view FilterKeyword(int type);

}  // namespace zephon

#endif  // ZEPHON_MODELS_FILTERS_H_
