// Writing a whole file so that no reader ever sees half of it: the text goes
// to a temporary file in the same directory, which is flushed to the disk
// and then renamed over the target.
#ifndef ZEPHON_CLI_ATOMIC_WRITE_H_
#define ZEPHON_CLI_ATOMIC_WRITE_H_

#include <string>
#include <string_view>

namespace zephon {

// Replaces (or creates) path with text; a new file gets mode 0644 less the
// umask, a replaced one keeps its mode. "" on success, else the reason; on
// failure path is untouched.
std::string WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace zephon

#endif  // ZEPHON_CLI_ATOMIC_WRITE_H_
