// The reading the data-file fuzz targets share: a text read as the data file
// FUZZ.DAT of a folder that does not exist, so that relative experimental
// file names point nowhere, for a grid of kFuzzPointCount points with unit
// weights.
#ifndef ZEPHON_TESTS_FUZZ_FUZZ_READING_H_
#define ZEPHON_TESTS_FUZZ_FUZZ_READING_H_

#include <memory>
#include <string_view>

#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/description/reading_report.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

inline constexpr int kFuzzPointCount = 50;

// Both records are large; they live on the heap as in the program.
struct FuzzReading {
  std::unique_ptr<SystemDescription> description = std::make_unique<SystemDescription>();
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
};

inline FuzzReading ReadFuzzData(std::string_view text, ReadingReport& report) {
  FuzzReading reading;
  for (int i = 1; i <= kFuzzPointCount; ++i) reading.store->weighting[i] = 1.0f;
  TextLineSource source(text);
  const ReadRequest request{"FUZZ.DAT", "/nonexistent-zephon-fuzz/", kFuzzPointCount};
  ReadDataFile(*reading.description, *reading.store, source, request, report);
  return reading;
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_FUZZ_FUZZ_READING_H_
