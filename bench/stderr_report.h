// The reading report of the benchmarks: a data file that does not read
// cleanly is a fault of the benchmark itself, so say what the reader found.
#ifndef ZEPHON_BENCH_STDERR_REPORT_H_
#define ZEPHON_BENCH_STDERR_REPORT_H_

#include <cstdio>
#include <string>

#include "core/description/reading_report.h"

namespace zephon {

struct StderrReport : ReadingReport {
  void Error(int, const std::string& message, int lineNumber) override {
    std::fprintf(stderr, "ERROR ** %s in line %d\n", message.c_str(), lineNumber);
  }
  void Invalid(int, const std::string& message) override {
    std::fprintf(stderr, "invalid: %s\n", message.c_str());
  }
};

}  // namespace zephon

#endif  // ZEPHON_BENCH_STDERR_REPORT_H_
