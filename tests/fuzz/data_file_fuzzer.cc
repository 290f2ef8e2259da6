// Feeds arbitrary bytes through the data-file reader and the validity check
// as the text of a data file. Any crash, hang or sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "description/data_reader.h"
#include "description/line_source.h"
#include "description/reading_report.h"
#include "description/response_store.h"
#include "description/system_description.h"

namespace {

constexpr int kPointCount = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  // Both records are large; they live on the heap as in the program.
  auto description = std::make_unique<SystemDescription>();
  auto store = std::make_unique<ResponseStore>();
  for (int i = 1; i <= kPointCount; ++i) store->weighting[i] = 1.0f;
  TextLineSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadingReport silent;
  // Relative experimental file names point nowhere.
  const ReadRequest request{"FUZZ.DAT", "/nonexistent-zephon-fuzz/", kPointCount};
  ReadDataFile(*description, *store, source, request, silent);
  return 0;
}
