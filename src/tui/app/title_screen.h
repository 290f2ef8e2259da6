// The title box shown while the program starts.
#ifndef ZEPHON_APP_TITLE_SCREEN_H_
#define ZEPHON_APP_TITLE_SCREEN_H_

#include <string>

#include "tui/ui/app.h"

namespace zephon {

// Clears the screen and draws the framed title box (columns 4 to 75, rows 1
// to 24), then "       Initializing.... " at column 24 of row 25.
void ShowTitleScreen(App& app);

// Writes up to two lines of a start-up notice inside the title box (rows 21
// and 22), each cut to the box's inner width of 68 characters.
void ShowTitleNotice(App& app, const std::string& first, const std::string& second);

}  // namespace zephon

#endif  // ZEPHON_APP_TITLE_SCREEN_H_
