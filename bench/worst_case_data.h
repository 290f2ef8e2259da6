// The synthetic worst case within the limits, as a data file: 60
// components, 7 branches over 4 drivers, every driver model, 5 active
// observation points, targets for sound pressure and impedance.
#ifndef ZEPHON_BENCH_WORST_CASE_DATA_H_
#define ZEPHON_BENCH_WORST_CASE_DATA_H_

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zephon {

// printf into one data-file line (with its line end).
inline std::string FormatDataLine(const char* format, double a = 0, double b = 0,
                                  double c = 0, double d = 0, double e = 0, double f = 0,
                                  double g = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f, g);
  return std::string(buffer) + "\n";
}

// Seven branches, each behind its own eight-element filter (nodes 5b-3 to
// 5b+1), four bridges between neighbouring branches; the drivers carry every
// sound-pressure and impedance model between them.
inline std::string WorstCaseData() {
  std::string t = "CIRCUIT\nVIN 2.83 VOLTS\n";
  int components = 0;
  auto add = [&](const std::string& line) {
    t += line;
    ++components;
  };
  for (int b = 1; b <= 7; ++b) {
    const int n = 5 * b - 3;  // nodes n .. n+4
    const double scale = 1.0 + 0.3 * b;
    add(FormatDataLine("IND %.4E 1 %.0f 0.2 VARIABLE", 0.8e-3 / scale, n));
    add(FormatDataLine("CAP %.4E 0 %.0f VARIABLE", 20e-6 / scale, n));
    add(FormatDataLine("CAP %.4E %.0f %.0f VARIABLE", 40e-6 / scale, n, n + 1));
    add(FormatDataLine("IND %.4E 0 %.0f 0.1 FIXED", 1.2e-3 / scale, n + 1));
    add(FormatDataLine("RES %.4f %.0f %.0f VARIABLE", 0.5 * b, n + 1, n + 2));
    add(FormatDataLine("RES %.4f %.0f %.0f FIXED", 6.8, n + 2, n + 3));
    add(FormatDataLine("CAP %.4E 0 %.0f FIXED", 8e-6, n + 3));
    add(FormatDataLine("IND %.4E %.0f %.0f 0.05 FIXED", 0.1e-3, n + 2, n + 4));
    t += FormatDataLine("SPK %.0f 0 %.0f 0.0 %.3f -0.02 %.0f %.0f POSITIVE",
                        (b - 1) % 4 + 1, n + 4, 0.15 * (b - 4), 2.0 * b, -3.0 * b);
  }
  for (int b = 1; b <= 4; ++b)
    add(FormatDataLine("RES %.1f %.0f %.0f FIXED", 47.0 * b, 5 * b + 1, 5 * b + 6));
  if (components != 60) std::abort();

  t += "TARGET\n";
  for (int k = 1; k <= 5; ++k)
    t += FormatDataLine("RAB 2.0 %.1f %.1f 1.0 ACTIVE", 5.0 * (k - 3), 10.0 * (k - 3));
  t += "SEN 90.0 DB\nBUT 40 2 HIGHPASS\nMPE 3000 1.5 1.0 DB\n";
  t += "TARGET IMPEDANCE\nICR 8\nMPE 100 2 1.5 LINEAR\n";
  t += "WEIGHTING\nSEN 1.0 LINEAR\nLKR 5000 2 ALLPASS\n";

  const char* impedance[4] = {
      "IVB 33.7 6.10 6.63E-4 6.34 0.28 4.0 1.5 7.0\n",
      "ICB 55.0 5.8 4.0E-4 4.0 0.45 2.0\n",
      "IPR 30.0 6.4 5.0E-4 5.0 0.35 3.0 1.2 7.0 8.0 2.0\n",
      "IMP 535.0 6.10 34.80 0.05E-3 0.55\nICR 1.1\n",
  };
  const char* pressure[4] = {
      "SVB 33.7 0.27 4.0 1.5 7.0\nFIL 3000 10 LOWPASS\n",
      "ACB 55.0 0.45 2.0\nSCB 60.0 0.50 1.0\nBES 4000 4 LOWPASS\nLKR 500 4 HIGHPASS\n",
      "SPR 30.0 0.33 3.0 1.2 7.0 8.0 2.0\nBUT 2500 3 LOWPASS\n",
      "HLR 535.0 0.1 3.14 0.43 0.0\nSOF 20000 0.1 2.0 0.7 0.0\nEPD 0.025\n",
  };
  for (int d = 1; d <= 4; ++d) {
    t += FormatDataLine("DRIVER %.0f", d) + "Driver\nSOUND PRESSURE\nSEN 88.0 DB\n";
    t += pressure[d - 1];
    t += "MPE 2000 1.8 3.0 DB\nMPE 800 2.5 -1.5 DB\nTFN 1000 2 2\n1 0.3\n1 0.25\n";
    if (d != 4) t += FormatDataLine("EPD %.3f", 0.05 * d + 0.05);
    t += "IMPEDANCE\n";
    t += impedance[d - 1];
    t += "MPE 420 3.95 1.175 LINEAR\nTFN 1000 1 2\n1\n1 0.01\n";
  }
  return t;
}

}  // namespace zephon

#endif  // ZEPHON_BENCH_WORST_CASE_DATA_H_
