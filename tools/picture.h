// Picture sources: a small text file that names a picture and draws it as a
// 5 x 5 grid of colour letters for the large puzzle, or 3 x 3 for the small one;
// the first row's length tells which.
//
//   # comment lines start with '#'
//   name Red heart on blue
//   b r b r b
//   ... five rows of five letters (or three of three), blanks between them ...
//
// Letters: b blue, g green, c cyan, r red, m magenta, n brown, w white (light
// grey), B light blue, C light cyan, R light red, y yellow, W bright white. The
// last letter is the colour of the hole's cell, seen only when the game
// celebrates the finished picture.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/board.h"

namespace tool {

struct Picture {
    std::string name;
    Colors colors{};
    int side = SIDE;
};

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws SourceError naming the line of the first fault.
Picture parsePicture(std::string_view text);

}  // namespace tool
