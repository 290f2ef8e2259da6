// The picture plug-in, loaded when a picture is drawn: the shared module
// kPicturePluginFile in the program's own folder (the build folder, or the
// installed bin folder), so that the other commands start without cairo.
#ifndef ZEPHON_CLI_PICTURE_PLUGIN_H_
#define ZEPHON_CLI_PICTURE_PLUGIN_H_

#include <string>

#include "cli/plot_picture.h"

namespace zephon {

// The picture's bytes, or "" with error set: the module cannot be loaded
// (which file, and why) or cairo failed.
std::string DrawWithPicturePlugin(const PlotPicture& picture, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_PICTURE_PLUGIN_H_
