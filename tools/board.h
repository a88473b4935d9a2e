// An arrangement of coloured squares and the hole on the large puzzle's 5 x 5 board
// or the small puzzle's 3 x 3, as the tools write and read them in pattern records:
// colours only. The slides and the solvability test are the game's board's.
#pragma once

#include <array>
#include <cstdint>

#include "puzzle/board.h"
#include "puzzle/kind.h"

namespace tool {

// The boards as the puzzles themselves define them.
const puzzle::PuzzleKind& largeBoard();
const puzzle::PuzzleKind& smallBoard();
// The puzzle whose board has this side (the large one unless it is the small one's).
const puzzle::PuzzleKind& boardOfSide(int side);

inline const int SIDE = largeBoard().side;        // the large puzzle
inline const int SMALL_SIDE = smallBoard().side;  // the small puzzle
inline const int CELLS = largeBoard().cells();
inline const int HOME_OF_HOLE = largeBoard().holeCell() - 1;  // the hole belongs bottom right (cell 25)

inline int cellsOf(int side) {
    return boardOfSide(side).cells();
}
inline int homeOfHole(int side) {
    return boardOfSide(side).holeCell() - 1;
}

// Room for the cells of the larger board (a test checks it against the puzzles).
inline constexpr int MAX_CELLS = 25;

// Cells are indexed 0-24 row by row; messages call them cells 1-25. A 3 x 3 board
// uses entries 0-8 and leaves the rest 0.
using Colors = std::array<int, MAX_CELLS>;

struct Arrangement {
    Colors colors{};  // colours[hole] is the hole mark
    int hole = HOME_OF_HOLE;
    int side = SIDE;
    bool operator==(const Arrangement&) const = default;
};

// The finished picture with the hole at home, its cell marked as the hole.
Arrangement solvedArrangement(const Colors& picture, int side = SIDE);

// The cells the hole can trade places with (2 to 4 of them); returns the count.
int neighboursOf(int cell, std::array<int, 4>& out, int side = SIDE);

// The arrangement as a board of the game's, each square a full block.
puzzle::Board boardOf(const Arrangement& a);

// Slides the square at `from` (a neighbour of the hole) into the hole.
void slide(Arrangement& a, int from);

// True when slides can turn `a` into the picture (the hole's home cell aside), as
// puzzle::Board::solvable tells.
bool solvableBySliding(const Colors& picture, const Arrangement& a);

// A small deterministic generator, so a seed gives the same file on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

// `moves` random slides of the hole, never straight back to where it just was.
void scramble(Arrangement& a, int moves, Random& random);

}  // namespace tool
