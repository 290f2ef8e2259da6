// Command D: a framed box over the screen (columns 5 to 76, rows 6 to 23)
// asks for a directory mask and lists the matching names five to a row, 70 to
// a page. The box is drawn straight into the screen cells and the cells under
// it are put back when it closes, so the screen is left exactly as it was.
// The entry point DirectoryListing is declared in shell/commands.h.
#ifndef ZEPHON_MENUS_DIRECTORY_LISTING_H_
#define ZEPHON_MENUS_DIRECTORY_LISTING_H_

#include <cstdint>

#include "tui/ui/app.h"
#include "tui/ui/line_editor.h"

namespace zephon {

// Text attributes of the box: background in the high four bits.
struct ListingColours {
  uint8_t text;
  uint8_t prompt;
  uint8_t frame;
};

// Yellow on blue, yellow on magenta and white on blue on a colour display;
// 0Fh, 70h and 10h on a monochrome one.
ListingColours ListingColoursFor(bool colourDisplay);

// What the mask field accepts: the path characters and '*'.
const CharacterSet& MaskCharacters();

inline constexpr int kListingNamesPerPage = 70;

// Command D.
void DirectoryListing(App& app);

}  // namespace zephon

#endif  // ZEPHON_MENUS_DIRECTORY_LISTING_H_
