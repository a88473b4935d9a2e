// The aids that change how a page is shown, never what it holds: the programs
// read back every character and attribute as they wrote them, whatever aid is on.
//
// Symbols: a cell where a square stands (TextConsole::ROLE_SQUARE) shows the
// symbol of the square's colour in black or white, whichever stands out more, on
// that colour as background. Colour 0 (the hole, and the black of an empty cell)
// keeps its look. A blinking square shows its symbol in the blink's on phase and
// black in the off phase, as its block did.
//
// Legible text: a cell of a text (TextConsole::ROLE_TEXT) whose colours have a
// contrast below 4.5:1 takes the nearest pair of colours that reaches it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/platform.h"

namespace con {

inline constexpr double LEGIBLE_CONTRAST = 4.5;

// The code page 437 symbol of colour 1-15 (index 0 is unused: the hole keeps its look).
// clang-format off
inline constexpr std::array<std::uint8_t, 16> SYMBOLS = {
    0,
    '+',   // 1 blue
    'x',   // 2 green
    'o',   // 3 cyan
    '#',   // 4 red
    '=',   // 5 magenta
    '/',   // 6 brown
    '\\',  // 7 light grey
    '|',   // 8 dark grey
    0xDF,  // 9 light blue: upper half block
    0xDC,  // 10 light green: lower half block
    0xDD,  // 11 light cyan: left half block
    0xDE,  // 12 light red: right half block
    0xFE,  // 13 light magenta: small square
    0xB0,  // 14 yellow: light shade
    '*',   // 15 bright white
};
// clang-format on

// WCAG relative luminance of CGA colour 0-15, and the contrast ratio of two colours.
double relativeLuminance(int color);
double contrastRatio(int a, int b);

// Black (0) or bright white (15), whichever stands out more on colour.
int symbolInk(int color);

// The cell a square of colour 1-15 shows with its symbol.
Cell symbolCell(int color);

struct ColorPair {
    int fg;  // 0-15
    int bg;  // 0-7, as an attribute holds it
    bool operator==(const ColorPair&) const = default;
};
// fg on bg when that reaches LEGIBLE_CONTRAST, otherwise the pair that does and
// lies nearest to it (the squared RGB distances of the two colours added; of
// equally near pairs the one that keeps the background, then the lower numbers).
ColorPair legiblePair(ColorPair pair);

struct AidsShown {
    bool symbols = false;
    bool legible = false;
};
// The frame of a page as the aids show it; roles are the page's (TextConsole::roles).
void applyAids(Frame& frame, const std::vector<std::uint8_t>& roles, AidsShown aids);

}  // namespace con
