// Feeds arbitrary bytes to the configuration-file reader as the text of
// ZEPHON.CFG, both as text and as a file on disk read as the program reads
// it. Besides any crash or sanitizer report, a fault is: a refused file that
// changes the settings, an accepted one whose settings do not come back
// unchanged when written out and read again, or a file whose reading gives
// another answer than its text does (inputs stay within the file limit).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "core/base/configuration_file.h"
#include "core/base/settings.h"

namespace {

// The file each input is written to: one for the process, removed at exit.
struct FuzzFile {
  FuzzFile() {
    char pattern[] = "/tmp/zephon-fuzz-cfg-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    path = pattern;
  }
  ~FuzzFile() { unlink(path.c_str()); }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  static const FuzzFile file;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  const std::string message = ParseConfiguration(text, settings);

  if (!(std::ofstream(file.path, std::ios::binary | std::ios::trunc)
        << text << std::flush))
    std::abort();
  Settings loaded;
  const std::string loadMessage = LoadConfiguration(file.path, loaded);
  if (size <= static_cast<size_t>(kMaxConfigurationBytes)) {
    if (loadMessage != message || !(loaded == settings)) std::abort();
  } else if (loadMessage.empty() || !(loaded == Settings{})) {
    std::abort();
  }

  if (!message.empty()) {
    if (!(settings == Settings{})) std::abort();
    return 0;
  }
  if (!SettingsWithinLimits(settings)) std::abort();
  const std::string written = ConfigurationText(settings);
  Settings again;
  if (!ParseConfiguration(written, again).empty()) std::abort();
  if (!(again == settings)) std::abort();
  if (ConfigurationText(again) != written) std::abort();
  return 0;
}
