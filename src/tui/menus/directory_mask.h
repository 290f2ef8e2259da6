// Directory masks of the listing command: shell wildcards matched without
// regard to case, with "*.*" standing for every name as it always has. A mask
// is an optional directory part (up to the last '/') and a name pattern.
#ifndef ZEPHON_MENUS_DIRECTORY_MASK_H_
#define ZEPHON_MENUS_DIRECTORY_MASK_H_

#include <string>
#include <string_view>
#include <vector>

namespace zephon {

// An empty mask, or one that ends in '/', gets "*.*" appended.
std::string CompleteMask(std::string mask);

// True when name matches the pattern (no directory part): "*.*" matches every
// name; otherwise '*', '?' and '[...]' as the shell has them, case ignored.
bool MaskMatches(std::string_view pattern, std::string_view name);

// The names of the normal files (regular files, or links to them, whose names
// do not begin with a dot) matching a completed mask, in name order. The
// directory part is taken relative to the current directory; a leading "~/"
// stands for the home folder (ExpandHome). A directory that cannot be read
// gives no names.
std::vector<std::string> MatchingFiles(const std::string& mask);

}  // namespace zephon

#endif  // ZEPHON_MENUS_DIRECTORY_MASK_H_
