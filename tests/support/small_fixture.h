// brenquo on the fake platform: the shared puzzle fixture with the small kind, its
// pattern files, and pictures of its 3 x 3 board.
#pragma once

#include <string>
#include <vector>

#include "smallpuzzle/smallpuzzle.h"
#include "tests/support/board_helpers.h"

namespace smallpuzzle::testing {

using namespace puzzle::testing;
using puzzle::FULL_BLOCK;
using puzzle::HOLE_MARK;
using puzzle::PICTURE_PAGE;
using puzzle::PLAY_PAGE;

inline const puzzle::PuzzleKind& SMALL = SMALL_PUZZLE;

// The finished picture: eight different colours, cell 9 light cyan.
inline const std::vector<int> PICTURE = {1, 2, 3, 4, 5, 6, 7, 9, 11};

// The picture with the hole mark in `hole` and the square of `hole` in cell 9:
// the squares as they stand after the hole has wandered there straight along
// row 3 and column 3, so a single slide or two can bring it home.
inline std::vector<int> pictureWithHoleAt(int hole) {
    std::vector<int> c = PICTURE;
    c[static_cast<std::size_t>(hole - 1)] = HOLE_MARK;
    c[8] = PICTURE[static_cast<std::size_t>(hole - 1)];
    return c;
}

// Nine squares with letters A-I, cell `hole` marked as the hole.
inline std::string lettersWithHole(int hole) {
    std::vector<Square> squares;
    for (int k = 1; k <= 9; ++k)
        squares.push_back({static_cast<unsigned char>('A' + k - 1),
                           static_cast<unsigned char>(k == hole ? HOLE_MARK : PICTURE[k - 1])});
    return makeRecord(squares);
}

// BoardFixture::constructBoard builds the board of whichever game it is given.
struct SmallFixture : BoardFixture {
    SmallFixture() { resetSmall(); }

    void resetSmall() {
        reset();
        game = std::make_unique<puzzle::Game>(*console, SMALL);
    }

    // The same small pattern file under all seven names.
    void writeSmallPatterns(const std::string& bytes) {
        for (int n = 1; n <= 7; ++n) dir.write("smlclr" + std::to_string(n) + ".dat", bytes);
    }

    // The nine page cells of board cell k.
    std::vector<con::Cell> block(int page, int k) {
        std::vector<con::Cell> cells;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                cells.push_back(screen().cell(page, SMALL.cellRow(k) + r, SMALL.cellCol(k) + c));
        return cells;
    }
    // Every page cell of the board, row by row, and the cursor (in the large
    // board's BoardState).
    BoardState board() {
        BoardState s{{}, screen().cursorRow(), screen().cursorCol()};
        for (int row = 7; row <= 15; ++row)
            for (int col = 17; col <= 25; ++col) s.cells.push_back(screen().cell(PLAY_PAGE, row, col));
        return s;
    }
};

// Nine equal page cells.
inline std::vector<con::Cell> filled(int ch, int attr) {
    return std::vector<con::Cell>(9,
                                  con::Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)});
}

}  // namespace smallpuzzle::testing
