// An arrangement of coloured squares and the hole on the large puzzle's 5 x 5 board
// or the small puzzle's 3 x 3, the slides that change it, and whether sliding can
// bring it back to the finished picture.
#pragma once

#include <array>
#include <cstdint>

namespace tool {

inline constexpr int SIDE = 5;        // the large puzzle
inline constexpr int SMALL_SIDE = 3;  // the small puzzle
inline constexpr int CELLS = SIDE * SIDE;
inline constexpr int HOME_OF_HOLE = CELLS - 1;  // the hole belongs bottom right (cell 25)

constexpr int cellsOf(int side) { return side * side; }
constexpr int homeOfHole(int side) { return side * side - 1; }

// Cells are indexed 0-24 row by row; messages call them cells 1-25. A 3 x 3 board
// uses entries 0-8 and leaves the rest 0.
using Colours = std::array<int, CELLS>;

struct Arrangement {
    Colours colours{};  // colours[hole] is the hole mark
    int hole = HOME_OF_HOLE;
    int side = SIDE;
    bool operator==(const Arrangement&) const = default;
};

// The finished picture with the hole at home, its cell marked as the hole.
Arrangement solvedArrangement(const Colours& picture, int side = SIDE);

// The cells the hole can trade places with (2 to 4 of them); returns the count.
int neighboursOf(int cell, std::array<int, 4>& out, int side = SIDE);

// Slides the square at `from` (a neighbour of the hole) into the hole.
void slide(Arrangement& a, int from);

// True when slides can turn `a` into the picture (the hole's home cell aside).
// The colours of a's squares must be those of the picture's other cells. Squares
// of one colour are interchangeable, so any repeated colour makes every arrangement
// solvable; with all colours distinct the permutation of the cells must have the
// parity of the hole's distance from home.
bool solvableBySliding(const Colours& picture, const Arrangement& a);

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
