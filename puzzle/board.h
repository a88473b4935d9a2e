// The board as a value: its squares cell by cell, the hole, the slides the arrows
// make, and whether it shows the finished picture or can be brought to it. The
// playing page is drawn from it; nothing here knows of pages or cursors.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/platform.h"

namespace puzzle {

// The largest board: 5 x 5 squares.
inline constexpr int MAX_SIDE = 5;
inline constexpr int MAX_CELLS = MAX_SIDE * MAX_SIDE;

// A move is named by its arrow's scan code, the way the square travels:
// con::SCAN_UP slides the square below the hole up into it. Listed in the order
// the hole's neighbours are visited: above, below, left, right of it.
using Direction = std::uint8_t;
inline constexpr std::array<Direction, 4> DIRECTIONS = {con::SCAN_DOWN, con::SCAN_UP, con::SCAN_RIGHT,
                                                        con::SCAN_LEFT};
constexpr bool isDirection(Direction d) {
    return d == con::SCAN_DOWN || d == con::SCAN_UP || d == con::SCAN_RIGHT || d == con::SCAN_LEFT;
}

// One square as the pattern record gave it: the character its block shows and
// its attribute byte, which on a board of colour codes 0-15 is the colour.
struct Square {
    int glyph = ' ';
    int attr = 0;
    bool operator==(const Square&) const = default;
};

// The moves open from one hole, at most four.
struct Moves {
    std::array<Direction, 4> items{};
    int count = 0;
    const Direction* begin() const { return items.data(); }
    const Direction* end() const { return items.data() + count; }
    bool operator==(const Moves&) const = default;
};

// Cells are numbered from 0, row by row from the top left.
class Board {
public:
    // A board of blank squares, the hole at home.
    explicit Board(int side = MAX_SIDE);

    int side() const { return side_; }
    int cellCount() const { return side_ * side_; }
    int homeOfHole() const { return cellCount() - 1; }  // the finished picture's hole: bottom right
    std::span<const Square> cells() const;
    const Square& at(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }
    int colorAt(int cell) const { return at(cell).attr; }
    void put(int cell, const Square& square) { cells_[static_cast<std::size_t>(cell)] = square; }

    int hole() const { return hole_; }
    void setHole(int cell) { hole_ = cell; }

    // The cell whose square `direction` slides into the hole; -1 when that would
    // take a square from outside the board.
    int sourceOf(Direction direction) const;
    bool canSlide(Direction direction) const { return sourceOf(direction) >= 0; }
    Moves legalMoves() const;
    // The move that slides the square at `cell` into the hole; 0 unless the cell
    // is beside the hole.
    Direction directionOf(int cell) const;
    // The square and the hole change places; false (nothing changed) when refused.
    bool slide(Direction direction);

    // Whether the board shows the finished picture: every cell but the last has
    // the colour the target gives it (squares of one colour are interchangeable,
    // characters do not count) and the last cell is black on black, the hole's.
    // `target` holds a colour per cell, the last one not consulted.
    bool solved(std::span<const int> target) const;
    // Whether slides can bring the board to `target`, the hole's home aside. Any
    // repeated colour in the target makes every board solvable; with all colours
    // distinct the permutation of the cells must have the parity of the hole's
    // distance from home. A square of a colour the target lacks never fits.
    bool solvable(std::span<const int> target) const;

    bool operator==(const Board&) const = default;

private:
    int side_;
    int hole_;
    std::array<Square, MAX_CELLS> cells_{};
};

}  // namespace puzzle
