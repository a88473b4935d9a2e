// Colour letters of the palette.
#include "tools/palette.h"

#include <array>

namespace tool {

namespace {

// Index: colour code. The hole mark and the codes a record cannot carry have no letter.
constexpr std::array<char, 16> LETTERS = {'\0', 'b', 'g',  'c', 'r', 'm',  'n', 'w',
                                          '\0', 'B', '\0', 'C', 'R', '\0', 'y', 'W'};

}  // namespace

bool carriedColor(int code) {
    return code >= 1 && code <= 15 && code != 10 && code != 13;
}

std::optional<int> colorOfLetter(char letter) {
    if (letter == '\0') return std::nullopt;
    for (int code = 0; code < 16; ++code)
        if (LETTERS[code] == letter) return code;
    return std::nullopt;
}

char letterOfColor(int code) {
    if (code < 0 || code > 15 || LETTERS[code] == '\0') return '?';
    return LETTERS[code];
}

}  // namespace tool
