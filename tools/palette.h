// The sixteen colours as pattern files carry them: which codes a record can hold,
// the letters picture sources name them by, and how a terminal shows them (the
// console's own CGA palette).
#pragma once

#include <optional>

#include "console/palette.h"
#include "puzzle/game.h"

namespace tool {

using puzzle::HOLE_MARK;                                // dark grey marks the hole in an arrangement
inline constexpr int SQUARE_CHAR = puzzle::FULL_BLOCK;  // every square is drawn with it
inline constexpr int MAX_SQUARE_CHAR = 220;  // the miniature draws char + 35, which must stay a byte

// Colour codes 0-15 that survive the game's record reader as a colour byte:
// 0 and 10 are dropped and 13 ends the record, so those three cannot be carried.
bool carriedColor(int code);

// The colour a picture-source letter names (b blue, g green, ..., W bright white),
// or nothing for a letter that names no carried picture colour.
std::optional<int> colorOfLetter(char letter);
char letterOfColor(int code);  // '?' for a colour without a letter

inline con::Rgb rgbOf(int code) {
    return con::cgaRgb(code);
}  // code 0-15

}  // namespace tool
