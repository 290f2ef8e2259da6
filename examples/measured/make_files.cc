// Writes the measurement files of the two-way example: the FRD and ZMA files
// of the built-in sample's woofer and tweeter, computed from the sample's own
// driver models at 1/48 octave from 20 Hz to 20 kHz, the way a measuring
// program exports them. Run it with the example's folder as its argument:
//
//   build/test/tests/make_example_files examples/measured/
#include <cstdio>
#include <string>

#include "support/model_measurements.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_files FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.ends_with('/')) dir += '/';
  zephon::WriteSampleMeasurements(dir, "woofer", "tweeter", 48);
  return 0;
}
