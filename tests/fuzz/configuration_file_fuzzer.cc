// Feeds arbitrary bytes to the configuration-file reader as the text of
// ZEPHON.CFG. Besides any crash or sanitizer report, a fault is: a refused
// file that changes the settings, or an accepted one whose settings do not
// come back unchanged when written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/configuration_file.h"
#include "core/base/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  const std::string message = ParseConfiguration(text, settings);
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
