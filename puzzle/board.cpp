// Slides and the two tests of a board.
#include "puzzle/board.h"

#include <algorithm>
#include <cstdlib>

namespace puzzle {

// The side must not exceed MAX_SIDE, as cells_ has room for 25 squares. With side 5 the hole
// starts at cell 24.
Board::Board(int side) : side_(side), hole_(side * side - 1) {}

std::span<const Square> Board::cells() const {
    return {cells_.data(), static_cast<std::size_t>(cellCount())};
}

// The row and column tests keep a slide from wrapping round an edge: with side 3 and the hole at
// cell 3, hole_ - 1 would be cell 2, the end of the row above.
int Board::sourceOf(Direction direction) const {
    const int row = hole_ / side_, col = hole_ % side_;
    switch (direction) {
        case con::SCAN_DOWN:  // the square above the hole
            return row > 0 ? hole_ - side_ : -1;
        case con::SCAN_UP:  // the square below
            return row < side_ - 1 ? hole_ + side_ : -1;
        case con::SCAN_RIGHT:  // the square to the left
            return col > 0 ? hole_ - 1 : -1;
        case con::SCAN_LEFT:  // the square to the right
            return col < side_ - 1 ? hole_ + 1 : -1;
        default:
            return -1;
    }
}

Moves Board::legalMoves() const {
    Moves moves;
    for (const Direction d : DIRECTIONS)
        if (canSlide(d)) moves.items[static_cast<std::size_t>(moves.count++)] = d;
    return moves;
}

// Just the legal moves are tried, so a cell of -1 cannot match the -1 of a refused direction.
Direction Board::directionOf(int cell) const {
    for (const Direction d : legalMoves())
        if (sourceOf(d) == cell) return d;
    return 0;
}

bool Board::slide(Direction direction) {
    const int source = sourceOf(direction);
    if (source < 0) return false;
    // The hole's own Square travels with it, so its colour 0 reaches the last cell, where solved()
    // looks for it.
    std::swap(cells_[static_cast<std::size_t>(hole_)], cells_[static_cast<std::size_t>(source)]);
    hole_ = source;
    return true;
}

bool Board::solved(std::span<const int> target) const {
    const int last = homeOfHole();
    for (int cell = 0; cell < last; ++cell)
        if (colorAt(cell) != target[static_cast<std::size_t>(cell)]) return false;
    return colorAt(last) == 0;
}

bool Board::solvable(std::span<const int> target) const {
    const int cells = cellCount(), homeHole = homeOfHole();
    const auto picture = target.first(static_cast<std::size_t>(homeHole));
    std::array<int, MAX_CELLS> squares{};
    std::copy(picture.begin(), picture.end(), squares.begin());
    std::sort(squares.begin(), squares.begin() + homeHole);
    // Two squares of one colour can change places unseen, which flips the permutation's parity, so
    // either parity will do.
    if (std::adjacent_find(squares.begin(), squares.begin() + homeHole) != squares.begin() + homeHole)
        return true;

    // Distinct colours: each square has exactly one home.
    std::array<int, MAX_CELLS> home{};
    // home[cell] becomes the cell where the square now at `cell` belongs. The hole is matched by
    // position, since its colour is not among those in `picture`.
    for (int cell = 0; cell < cells; ++cell) {
        if (cell == hole_) {
            home[static_cast<std::size_t>(cell)] = homeHole;
            continue;
        }
        const auto at = std::find(picture.begin(), picture.end(), colorAt(cell));
        if (at == picture.end()) return false;
        home[static_cast<std::size_t>(cell)] = static_cast<int>(at - picture.begin());
    }
    int cycles = 0;
    std::array<bool, MAX_CELLS> seen{};
    for (int start = 0; start < cells; ++start) {
        if (seen[static_cast<std::size_t>(start)]) continue;
        ++cycles;
        // Follows one cycle from cell to home until it meets a cell already seen; a square at home
        // is a cycle of one.
        for (int cell = start; !seen[static_cast<std::size_t>(cell)];
             cell = home[static_cast<std::size_t>(cell)])
            seen[static_cast<std::size_t>(cell)] = true;
    }
    // Sorting a permutation takes as many swaps as cells less cycles. On a 3 x 3 board with the
    // hole at home and two squares exchanged, that is 9 - 8 = 1, odd, against a distance of 0: not
    // solvable.
    const int permutationParity = (cells - cycles) % 2;
    const int distance =
        std::abs(hole_ / side_ - homeHole / side_) + std::abs(hole_ % side_ - homeHole % side_);
    // Each slide is one swap and moves the hole one step, so both parities flip together and must
    // agree, as they do on the finished board.
    return permutationParity == distance % 2;
}

}  // namespace puzzle
