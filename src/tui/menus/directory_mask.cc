#include "tui/menus/directory_mask.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/base/path_helpers.h"

namespace zephon {

std::string CompleteMask(std::string mask) {
  if (mask.empty() || mask.back() == '/') mask += "*.*";
  return mask;
}

bool MaskMatches(std::string_view pattern, std::string_view name) {
  // Handled apart because fnmatch would demand a dot and miss a name such as "Makefile".
  if (pattern == "*.*") return true;
  const std::string p(pattern);
  const std::string n(name);
  return fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
}

namespace {

// The directory part of a mask ready to open: "" is the current directory.
std::string MaskDirectory(const std::string& mask) {
  const size_t slash = mask.rfind('/');
  if (slash == std::string::npos) return ".";
  return ExpandHome(mask.substr(0, slash + 1));
}

}  // namespace

std::vector<std::string> MatchingFiles(const std::string& mask) {
  const size_t slash = mask.rfind('/');
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  const std::string directory = MaskDirectory(mask);
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!MaskMatches(pattern, name)) continue;
    std::string path = directory;
    if (path.back() != '/') path += '/';
    path += name;
    struct stat info;
    // stat follows links, so a link to a regular file counts and a dangling one is skipped.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  // Byte order, so "Zeta" comes before "alpha" although matching ignores case.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zephon
