// String and path helpers shared by every screen. Paths are POSIX paths:
// '/' separates, case and blanks are kept, there are no drive letters.
#ifndef ZEPHON_BASE_PATH_HELPERS_H_
#define ZEPHON_BASE_PATH_HELPERS_H_

#include <string>

namespace zephon {

// Removes leading blanks, in place.
void TrimLeft(std::string& text);
// Upper-cases every ASCII letter, in place.
void UpperCase(std::string& text);

// The path with '/' appended unless it already ends in one; "" gives "/".
std::string DirectoryWithSlash(const std::string& path);
// The folder part of path, ending in "/", or "" when path names no folder.
std::string DirectoryOf(const std::string& path);
// The path without its trailing '/', except for the root "/" itself.
std::string DirectoryForChange(const std::string& path);
// The user's home folder: $HOME when it is set and not empty, else the folder
// of the real user's password entry; "" when neither names one.
std::string HomeFolder();
// A typed path with the home folder written out: a lone "~" is the home
// folder, "~/rest" the home folder followed by "/rest". Anything else
// ("~user/x", "a/~/b") stays as written, and so does every path when there
// is no home folder.
std::string ExpandHome(const std::string& path);
// A file name typed by the user made absolute: a leading "~/" (or a lone "~")
// becomes the home folder (ExpandHome), a relative name is put after the
// current working directory. An empty name stays empty; when the home or
// working directory cannot be found the result is empty.
std::string CompleteFilePath(const std::string& name);
// True when name can be opened for reading and is not a directory.
bool FileExists(const std::string& name);
// The current working directory ending in '/', or "" when it cannot be read.
std::string CurrentDirectory();
// The directory of the running program ending in '/': from /proc/self/exe,
// else the first directory of PATH holding an executable fileName; "" when
// neither finds it.
std::string LocateProgramDirectory(const std::string& fileName);

}  // namespace zephon

#endif  // ZEPHON_BASE_PATH_HELPERS_H_
