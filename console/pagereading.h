// The visible page as lines a screen reader speaks: the texts of each row, and
// for each group of squares one line per row naming each square's colour (or the
// hole). It reads the page as the program wrote it, so an aid that changes only
// the look (symbols, legible text) or a blink phase changes nothing here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/textconsole.h"

namespace con {

// The name of CGA colour 0-15 ("black" ... "bright white").
std::string_view colorName(int color);

// The lines of page: first each row's text (the cells printed as text, in
// UTF-8, blanks between words folded to one; rows without text left out), then
// the squares the program marked (TextConsole::ROLE_SQUARE). Marked cells at most
// SQUARE_REACH cells apart on a row or a column belong to one group; the group
// spread over the most cells is read as "Board row N: ...", any other as
// "Miniature row N: ...".
inline constexpr int SQUARE_REACH = 3;
std::vector<std::string> readPage(const TextConsole& screen, int page);

}  // namespace con
