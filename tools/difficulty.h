// How much work a start arrangement leaves the player, against a random deal of
// the same picture. Squares of one colour are interchangeable throughout.
//   small board: the shortest solution, found exactly by a breadth-first search
//     of every arrangement sliding can reach, against the average over all of them;
//   large board: a lower bound on the moves, each colour's squares matched to
//     the cells of that colour at the least total Manhattan distance, against that
//     bound's average over RANDOM_DEALS random solvable arrangements (seeded, so
//     the same on every machine).
// A start is worth solving when its figure is at least two thirds of the average.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "tools/board.h"

namespace tool {

inline constexpr int RANDOM_DEALS = 10'000;
inline constexpr std::uint64_t DEALS_SEED = 2026;

// The least total Manhattan distance that takes each square to a cell the picture
// gives its colour (the hole's home cell aside): no solution is shorter.
int matchingLowerBound(const Colors& picture, const Arrangement& a);

// A random arrangement of the picture's squares and the hole that sliding can solve.
Arrangement randomSolvableDeal(const Colors& picture, int side, Random& random);

class StartRating {
public:
    StartRating(const Colors& picture, int side);

    // The start's figure: its shortest solution (small board) or its lower bound.
    int figure(const Arrangement& a) const;
    // The figure's average over the picture's arrangements.
    double average() const { return average_; }
    // Whether a start with this figure is worth solving.
    bool worthSolving(int figure) const { return 3 * figure >= 2 * average_; }
    // "shortest solution" or "lower bound", for messages.
    const char* measure() const;

private:
    Colors picture_;
    int side_;
    double average_ = 0;
    std::unordered_map<std::uint64_t, int> distances_;  // small board: every solvable arrangement
};

}  // namespace tool
