// Feeds arbitrary bytes through the data-file reader and the validity check
// as the text of a data file. Any crash, hang or sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  ReadingReport silent;
  ReadFuzzData(std::string_view(reinterpret_cast<const char*>(data), size), silent);
  return 0;
}
