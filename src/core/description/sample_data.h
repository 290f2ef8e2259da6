// The built-in sample data set "DEMO.DAT": a two-way system with
// non-coincident drivers (a woofer and a tweeter, each with its crossover),
// 66 lines read through the same reader as a file.
#ifndef ZEPHON_DESCRIPTION_SAMPLE_DATA_H_
#define ZEPHON_DESCRIPTION_SAMPLE_DATA_H_

#include <string>
#include <string_view>

namespace zephon {

inline constexpr int kSampleLineCount = 66;
inline constexpr std::string_view kSampleName = "DEMO.DAT";

struct SampleFetch {
  std::string_view text;
  bool endOfData = false;
};

// Line k (1 to 66) of the sample; any other k gives "!" with endOfData set.
SampleFetch SampleLine(int k);

// The 66 lines of the sample, each ended by a line feed.
std::string SampleText();

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_SAMPLE_DATA_H_
