/*
 * Works out all the output paths before it touches the disk, so a clash of names stops the batch
 * with no folder made; only then is the folder created and checked.
 */
#include "cli/batch_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "cli/command_support.h"

namespace zephon {
namespace {

// The data file's name without its folder and its last ending.
std::string Stem(const std::string& shown) {
  const size_t slash = shown.find_last_of('/');
  std::string name = slash == std::string::npos ? shown : shown.substr(slash + 1);
  // a/b.c.dat gives b.c; the dot > 0 test keeps a name such as .dat whole, which would otherwise
  // become empty.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

bool BatchOutputPaths(const std::vector<std::string>& files, const std::string& folder,
                      const std::string& ending, std::vector<std::string>& paths,
                      std::string& error) {
  // folder must not be empty, as back() reads its last character.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  std::map<std::string, std::string> writers;  // output -> the data file writing it
  paths.clear();
  for (const std::string& file : files) {
    const std::string path = prefix + Stem(NameDataFile(file).shown) + ending;
    // x/a.dat and y/a.txt clash on a.csv, and so does one file given twice.
    if (const auto [at, fresh] = writers.emplace(path, file); !fresh) {
      error = at->second + " and " + file + " would both write " + path +
              "; nothing written";
      return false;
    }
    paths.push_back(path);
  }
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // EEXIST also comes for a plain file of that name, so the type is checked here.
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "-o " + folder + " is no folder; with several files -o names a folder";
    return false;
  }
  return true;
}

}  // namespace zephon
