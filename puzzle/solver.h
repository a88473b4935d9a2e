// The way home: a sequence of slides that turns an arrangement of coloured squares
// into the finished picture, and a lower bound on how many slides that takes.
// Squares of one colour are interchangeable: any square of the right colour in a
// cell counts, as in the win test. Pure: no console, no clock.
//   small board (3 x 3): always an exact shortest solution;
//   large board (5 x 5): an exact search within a budget, otherwise weighted
//     deepening searches of decreasing weight (each remembering a bounded table of
//     positions, so memory stays small), whose best path's end is then made exact
//     (from each point going back, the shortest way home where it is cheap to find).
// A move is named by the arrow that makes it: the direction the square travels
// (con::SCAN_UP slides the square below the hole up into it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "puzzle/board.h"

namespace puzzle {

// Room for the larger board's cells.
inline constexpr int SOLVER_MAX_CELLS = 25;

// Cells are indexed 0 to side * side - 1 row by row. The finished picture's hole
// belongs to the last cell; picture's entry for that cell is never looked at.
struct SolverInput {
    int side = 5;
    std::array<int, SOLVER_MAX_CELLS> colors{};   // the squares on the board; colors[hole] is ignored
    int hole = 24;                                // the cell of the hole
    std::array<int, SOLVER_MAX_CELLS> picture{};  // the finished picture's colours
};

// How much searching a solution may cost. Counted in positions looked at, so a
// search ends the same way on every machine; `stop`, when set, is asked now and
// then and ends the exact search early (the benchmark's time limit).
struct SolverBudget {
    long exactNodes = 200'000;        // the large board's exact search, before it gives way
    long weightedNodes = 1'000'000;   // each weighted search
    long tailNodes = 100'000;         // each exact search from a point of the path home
    long tailTotalNodes = 1'000'000;  // all of them together
    long shortcutNodes = 300'000;     // all the searches for shortcuts between points of the path
    std::function<bool()> stop;       // true: give up the exact search now
};

struct Solution {
    bool solvable = false;            // false: the squares cannot reach the picture
    std::vector<std::uint8_t> moves;  // the arrows, first move first
    int lowerBound = 0;               // no solution is shorter (the optimum when `optimal`)
    bool optimal = false;             // the moves are a shortest solution
};

// The game's board as the solver's input: each square's colour, the hole, and the
// finished picture's colours `target`, one a cell from cell 0 (the last not consulted).
SolverInput solverInputOf(const Board& board, std::span<const int> target);

// The arrow's move applied: false (and nothing changed) when no square can
// slide that way.
bool applyMove(SolverInput& board, std::uint8_t arrow);

// True when every cell but the last holds the picture's colour and the hole is home.
bool isSolved(const SolverInput& board);

// True when the squares' colours are the picture's (cells but the last) and
// sliding can bring them home.
bool isSolvable(const SolverInput& board);

// The least total distance that takes each square to a cell the picture gives its
// colour: a quick bound no solution beats; -1 when the colours do not match.
int matchingBound(const SolverInput& board);

// A solution. The small board's is exact whatever the budget.
Solution solve(const SolverInput& board, const SolverBudget& budget = {});

// Only the exact search: a shortest solution, or nothing when the budget (or
// `stop`) ended it first. `provenBound`, when given, receives the bound the search
// proved on the way (every shorter length searched out).
std::optional<std::vector<std::uint8_t>> solveExactly(const SolverInput& board, long maxNodes,
                                                      const std::function<bool()>& stop = {},
                                                      int* provenBound = nullptr);

// A lower bound on the moves left, quick enough to show on a page: the matching
// bound, raised by a short exact search where that proves more (the small board's
// is its exact distance). -1 when the board cannot be solved.
int movesToGoBound(const SolverInput& board);

}  // namespace puzzle
