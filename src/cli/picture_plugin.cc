#include "cli/picture_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zephon {
namespace {

using DrawEntry = int (*)(const PlotPicture*, std::string*, std::string*);

// The folder of the running program, with its final slash; "" when the
// system does not say.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "";
  path.resize(static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::string DrawWithPicturePlugin(const PlotPicture& picture, std::string& error) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = std::string("cannot find the program's folder: ") + std::strerror(errno);
    return "";
  }
  const std::string module = folder + kPicturePluginFile;
  // Kept loaded to the exit: the fonts' and cairo's teardown is its own.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's message names the file and why it cannot be loaded.
    error = std::string("cannot load the picture plug-in: ") + dlerror();
    return "";
  }
  const auto draw = reinterpret_cast<DrawEntry>(dlsym(handle, kPicturePluginEntry));
  if (draw == nullptr) {
    error = "the picture plug-in " + module + " lacks " + kPicturePluginEntry;
    return "";
  }
  std::string bytes;
  if (draw(&picture, &bytes, &error) != 0) return "";
  return bytes;
}

}  // namespace zephon
