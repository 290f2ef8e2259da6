// Reading a file whole that comes from outside the program (a data file,
// ZEPHON.CFG), so that no name the user gives can hold the program or fill
// its memory. Only a regular file is read: a directory, a device or a named
// pipe is refused before anything waits on it. The bytes are counted as they
// come, because the size the file system reports can be wrong (a /proc file
// says 0 and has no end), and the file is opened without waiting, so a read
// that makes no progress (it would wait, or is interrupted again and again)
// fails instead of blocking.
#ifndef ZEPHON_OS_FILE_READING_H_
#define ZEPHON_OS_FILE_READING_H_

#include <string>

namespace zephon {

// Reads the regular file at path into contents, at most maxBytes of it
// (exactly maxBytes still reads). On failure returns false, leaves contents
// empty and sets reason to the system's text: strerror's for a missing or
// unreadable file, "Is a directory" for a directory, "Not a regular file"
// for anything else that is not a file, and "File too large" both for a
// file whose size exceeds maxBytes and for one that reaches it while read.
bool ReadWholeFile(const std::string& path, long long maxBytes, std::string& contents,
                   std::string& reason);

}  // namespace zephon

#endif  // ZEPHON_OS_FILE_READING_H_
