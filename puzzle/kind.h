// What tells one puzzle from another. Every puzzle runs the same procedures
// (game.h); these values are all that differs between them: the
// board's size and spacing on the page, the frame's lines, the files, the
// celebration's counts and the help text.
#pragma once

#include <span>
#include <string_view>

namespace puzzle {

// One-tick tones from `low` up to `high` and back down, `step` Hz apart.
struct Sweep {
    int low;
    int high;
    int step;
};

// The board frame drawn in the grid's colour over rows gridTop to gridTop + 10:
// `top`, then `cells` and `between` by turns, and `bottom`. Its blanks on the cell
// rows are the board's cells before any square is drawn.
struct FrameLines {
    std::string_view top;
    std::string_view cells;
    std::string_view between;
    std::string_view bottom;
};

struct PuzzleKind {
    std::string_view program;        // what Return after a won game starts again
    std::string_view patternPrefix;  // pattern files <prefix>1.dat ... <prefix>7.dat
    std::string_view movesFile;      // the fewest-moves record
    std::string_view timeFile;       // the fastest-time record

    // Cell k (1 to side * side, row by row) is a block of squareSize x squareSize
    // page cells whose top left is cellRow(k), cellCol(k); neighbouring cells are
    // `pitch` page cells apart. The board's first cell is at row 7, column 17.
    int side;
    int pitch;
    int squareSize;
    int holeGlyph;  // the character of the hole's block on the board, in black on black
    FrameLines frame;

    int miniatureTop;  // the miniature's cell 1; one page cell a square
    int miniatureLeft;

    Sweep sweep;
    int blinkPasses;   // passes of the blinking picture, each ended by a high tone
    int colourCycles;  // cycles through the four solid colour pages

    std::span<const std::string_view> helpLines;  // HELP_PAGE from row 1; the last on row 23

    static constexpr int FIRST_ROW = 7;
    static constexpr int FIRST_COL = 17;

    constexpr int cells() const { return side * side; }
    constexpr int holeCell() const { return cells(); }  // the finished picture's hole
    constexpr int recordLength() const { return 2 * cells(); }
    constexpr int cellRow(int k) const { return FIRST_ROW + pitch * ((k - 1) / side); }
    constexpr int cellCol(int k) const { return FIRST_COL + pitch * ((k - 1) % side); }
    constexpr int lastRow() const { return cellRow(cells()); }
    constexpr int lastCol() const { return cellCol(cells()); }
    constexpr int miniatureRow(int k) const { return miniatureTop + (k - 1) / side; }
    constexpr int miniatureCol(int k) const { return miniatureLeft + (k - 1) % side; }
};

}  // namespace puzzle
