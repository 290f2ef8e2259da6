/*
 * Keeps a complete example data file as text inside the program. SampleLine hands out one line by
 * its number and marks the end with a flag, which suits a reader that fetches line by line;
 * SampleText joins the same lines into one text. Both draw on one constant table, so the two forms
 * cannot differ.
 */
#include "core/description/sample_data.h"

#include <array>

namespace zephon {
namespace {

// The size is fixed by kSampleLineCount: one line too many does not compile, while one too few
// leaves an empty line at the end, so change the count together with the table. CheckData wants
// the nodes, here 0 to 5, used without a gap, the smaller one first on each line, and exactly one
// SEN under TARGET.
constexpr std::array<std::string_view, kSampleLineCount> kSample = {
    "! ====================================================",
    "! DATA FOR A TWO-WAY SYSTEM WITH NONCOINCIDENT DRIVERS",
    "! ====================================================",
    "!",
    "! Optimization frequency range        : 1.0 kHz to 20.0 kHz",
    "! Optimization number of subintervals : 20",
    "!",
    "CIRCUIT",
    "!",
    "VIN  6.0  DB",
    "!",
    "! Filter network for the woofer",
    "!",
    "IND  0.62E-3  1 2   0.00               VARIABLE",
    "RES 14.45     2 3                      VARIABLE",
    "CAP 11.97E-6  0 3                      VARIABLE",
    "SPK   1       0 2   0.0 -0.100 -0.025  POSITIVE",
    "!",
    "! Filter network for the tweeter.",
    "!",
    "CAP  6.25E-6  1 4                      VARIABLE",
    "IND  0.28E-3  0 4   0.00               VARIABLE",
    "RES  0.69     4 5                      VARIABLE",
    "SPK   2       0 5   0.0  0.100  0.000  POSITIVE",
    "!",
    "TARGET",
    "XYZ     0.0  0.0  2.000",
    "SEN    92.0  DB",
    "!",
    "DRIVER 1",
    "Woofer",
    "SOUND PRESSURE",
    "SEN    92.0    DB",
    "SVB    33.7    0.27    4.0     1.5   7.0",
    "MPE   580.0    2.65   -1.10    DB",
    "MPE  2000.0    1.82    3.00    DB",
    "BUT  4350.0    4       LOWPASS",
    "IMPEDANCE",
    "IVB    33.7   6.10   6.63E-4  6.34   0.28  4.0  1.5  7.0",
    "MPE   420.0   3.95   1.175    LINEAR",
    "MPE  1000.0   0.59   1.486    LINEAR",
    "MPE  2000.0   1.61   1.050    LINEAR",
    "MPE  3.5E+4   0.71   0.689    LINEAR",
    "MPE  3.0E+5   0.70   0.219    LINEAR",
    "!",
    "DRIVER 2",
    "Tweeter",
    "SOUND PRESSURE",
    "SEN      90.0    DB",
    "HLR     535.0    0.0     3.14     0.43    0.0",
    "MPE    1200.0    1.36    1.00     DB",
    "MPE    3500.0    7.40    2.00     DB",
    "MPE    6000.0    2.56   -1.25     DB",
    "MPE    9000.0    8.17    1.00     DB",
    "MPE   12000.0    1.13    1.25     DB",
    "MPE   15000.0    5.65    1.30     DB",
    "MPE   17000.0    6.20    0.25     DB",
    "MPE   18200.0    7.86    0.50     DB",
    "BUT   25000.0      4     LOWPASS",
    "IMPEDANCE",
    "IMP     535.0   6.10    34.80    0.0     0.55",
    "MPE    2000.0   4.29     1.31    LINEAR",
    "MPE    3800.0   2.00     1.05    LINEAR",
    "MPE   16000.0   0.48     1.33    LINEAR",
    "MPE   16000.0  12.00     1.14    LINEAR",
    "MPE  500000.0   0.49     6.31    LINEAR",
};

}  // namespace

SampleFetch SampleLine(int k) {
  if (k < 1 || k > kSampleLineCount) return {"!", true};
  return {kSample[k - 1], false};
}

std::string SampleText() {
  std::string text;
  for (int k = 1; k <= kSampleLineCount; ++k) {
    text += SampleLine(k).text;
    text += '\n';
  }
  return text;
}

}  // namespace zephon
