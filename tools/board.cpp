// Arrangements as boards of the puzzles, and the scrambles of the tools.
#include "tools/board.h"

#include <span>

#include "largepuzzle/largepuzzle.h"
#include "smallpuzzle/smallpuzzle.h"
#include "tools/palette.h"

namespace tool {

const puzzle::PuzzleKind& largeBoard() {
    return largepuzzle::LARGE_PUZZLE;
}
const puzzle::PuzzleKind& smallBoard() {
    return smallpuzzle::SMALL_PUZZLE;
}
const puzzle::PuzzleKind& boardOfSide(int side) {
    return side == smallBoard().side ? smallBoard() : largeBoard();
}

Arrangement solvedArrangement(const Colors& picture, int side) {
    Arrangement a{picture, homeOfHole(side), side};
    // This overwrites the picture's own colour in the home cell, so pictures that differ in that
    // cell alone give equal arrangements.
    a.colors[homeOfHole(side)] = HOLE_MARK;
    return a;
}

puzzle::Board boardOf(const Arrangement& a) {
    puzzle::Board board(a.side);
    for (int cell = 0; cell < board.cellCount(); ++cell)
        board.put(cell, puzzle::Square{puzzle::FULL_BLOCK, a.colors[static_cast<std::size_t>(cell)]});
    board.setHole(a.hole);
    return board;
}

int neighboursOf(int cell, std::array<int, 4>& out, int side) {
    // A board with just the hole placed is enough to ask the game which slides are legal. Entries
    // of `out` past the returned count are left as they were.
    puzzle::Board board(side);
    board.setHole(cell);
    int n = 0;
    for (const puzzle::Direction d : board.legalMoves())
        out[static_cast<std::size_t>(n++)] = board.sourceOf(d);
    return n;
}

void slide(Arrangement& a, int from) {
    // The slide happens on a temporary board, so both the colours and the hole have to be copied
    // back into `a`.
    puzzle::Board board = boardOf(a);
    board.slide(board.directionOf(from));
    for (int cell = 0; cell < board.cellCount(); ++cell)
        a.colors[static_cast<std::size_t>(cell)] = board.colorAt(cell);
    a.hole = board.hole();
}

bool solvableBySliding(const Colors& picture, const Arrangement& a) {
    return boardOf(a).solvable(std::span(picture).first(static_cast<std::size_t>(cellsOf(a.side))));
}

std::uint64_t Random::next() {
    // SplitMix64.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void scramble(Arrangement& a, int moves, Random& random) {
    // No cell is -1, so the first slide may go any way.
    int previous = -1;
    for (int i = 0; i < moves; ++i) {
        std::array<int, 4> options{};
        const int count = neighboursOf(a.hole, options, a.side);
        std::array<int, 4> forward{};
        int n = 0;
        // A hole has at least two neighbours and at most one of them is `previous`, so `n` is at
        // least 1 and `below` never divides by zero. In a corner one cell is left, yet a random
        // number is still drawn for it.
        for (int k = 0; k < count; ++k)
            if (options[k] != previous) forward[n++] = options[k];
        previous = a.hole;
        slide(a, forward[random.below(n)]);
    }
}

}  // namespace tool
