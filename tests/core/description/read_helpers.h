// Reading a data file held in a string, with a report that records every
// call, for the reader and validity-check tests.
#ifndef ZEPHON_TESTS_DESCRIPTION_READ_HELPERS_H_
#define ZEPHON_TESTS_DESCRIPTION_READ_HELPERS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/description/reading_report.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

// Messages are appended in the order of the calls, so tests that compare whole vectors also check
// the order of reporting.
struct RecordingReport : ReadingReport {
  // The first argument is not recorded, so tests using this report cannot tell errors apart by it.
  void Error(int, const std::string& message, int lineNumber) override {
    errors.push_back(message + " in line " + std::to_string(lineNumber));
  }
  void Notice(const std::string& message, int lineNumber) override {
    notices.push_back(message + " in line " + std::to_string(lineNumber));
  }
  void NoModuleHelp() override { help = true; }
  void Invalid(int, const std::string& message) override { findings.push_back(message); }
  void EndCheck(int invalidCount) override { checkTotal = invalidCount; }

  std::vector<std::string> errors;   // "message in line N"
  std::vector<std::string> notices;  // "message in line N"
  std::vector<std::string> findings;
  bool help = false;
  // Stays -1 until EndCheck is called, which tells a check that never ended from one that ended
  // with 0 findings.
  int checkTotal = -1;
};

// Everything one read fills, kept together so that a test can inspect it after the source is gone.
struct Reading {
  SystemDescription description;
  ResponseStore store;
  RecordingReport report;
  ReadOutcome outcome;
};

// Sets both the number of weights prepared and the point count in the request; the two must agree.
inline constexpr int kTestPointCount = 50;

// Weights count from 1, and slot 0 is left alone. The validity check reports weights of 0 or less,
// so 1 keeps them out of the findings.
inline void PrepareStore(ResponseStore& store) {
  for (int i = 1; i <= kTestPointCount; ++i) store.weighting[i] = 1.0f;
}

// No frequency band is passed here, unlike in the measured driver tests. Relative file names
// depend on the directory argument.
inline std::unique_ptr<Reading> ReadSource(LineSource& source,
                                           const std::string& directory = "") {
  auto reading = std::make_unique<Reading>();
  PrepareStore(reading->store);
  ReadRequest request{"TEST.DAT", directory, kTestPointCount};
  reading->outcome = ReadDataFile(reading->description, reading->store, source, request,
                                  reading->report);
  return reading;
}

// The source lives only for this call, so text has to stay valid no longer than that.
inline std::unique_ptr<Reading> ReadText(std::string_view text,
                                         const std::string& directory = "") {
  TextLineSource source(text);
  return ReadSource(source, directory);
}

inline std::unique_ptr<Reading> ReadSample() {
  SampleLineSource source;
  return ReadSource(source);
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_DESCRIPTION_READ_HELPERS_H_
