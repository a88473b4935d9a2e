// The solver against the shipped pattern files, seeded random deals and short
// scrambles whose optimum an independent breadth-first search knows.
#include "puzzle/solver.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform.h"

namespace puzzle::testing {
namespace {

// Shared by the breadth-first search, which tries all four arrows from a position, and by the
// scrambler, which draws an index from 0 to 3. Reordering the entries leaves the search's answer
// the same but turns the seeded scrambles into different boards.
constexpr std::uint8_t ARROWS[] = {con::SCAN_UP, con::SCAN_DOWN, con::SCAN_LEFT, con::SCAN_RIGHT};

// The records of a shipped pattern file: picture first, then the starts.
std::vector<std::string> recordsOf(const std::string& name) {
    // Binary mode keeps the "\r\n" pairs as they are in the file, since the split below looks for
    // both bytes. A file that cannot be opened yields no records, which the callers' size checks
    // catch.
    std::ifstream in(std::string(DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::vector<std::string> out;
    const std::string text = all.str();
    // A record counts only once its "\r\n" is found, so text after the last pair is dropped.
    // Stepping by 2 skips the pair itself.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

// Cells count from 0, row by row, and a record holds two bytes a square with the colour in the
// second: cell 7 reads byte 15. The start supplies the colours and the hole, the picture only the
// goal.
SolverInput boardOf(int side, const std::string& picture, const std::string& start) {
    SolverInput b;
    b.side = side;
    b.hole = -1;
    for (int k = 0; k < side * side; ++k) {
        b.picture[k] = static_cast<unsigned char>(picture[2 * k + 1]);
        b.colors[k] = static_cast<unsigned char>(start[2 * k + 1]);
        // Colour 8 marks the hole, and the first such square wins. Without one the hole stays -1.
        if (b.colors[k] == 8 && b.hole < 0) b.hole = k;
    }
    return b;
}

// The finished position has the hole in the last cell, 8 on the small board and 24 on the large
// one. Callers may therefore pass a board built from the picture record alone, as whatever hole
// boardOf found there is replaced.
SolverInput solvedBoard(const SolverInput& like) {
    SolverInput b = like;
    b.hole = b.side * b.side - 1;
    b.colors = b.picture;
    return b;
}

// Plays the moves; "" when each was legal and the board ends solved.
std::string playedOut(SolverInput b, const std::vector<std::uint8_t>& moves) {
    // The board is a by-value copy, so the caller's start stays unplayed and can be handed to the
    // next check.
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!applyMove(b, moves[i])) return "move " + std::to_string(i + 1) + " is not legal";
    return isSolved(b) ? "" : "the board is not solved after the moves";
}

// The first move that brings the board back to a position the moves passed
// before (a loop the solution could have left out); 0 when there is none.
int firstReturn(SolverInput b, const std::vector<std::uint8_t>& moves) {
    // The hole is written as 255 whatever colour its cell still holds, so a leftover value there
    // cannot make one position look like two. Squares of equal colour are interchangeable in the
    // key.
    auto key = [](const SolverInput& x) {
        std::string k(static_cast<std::size_t>(x.side * x.side), '\0');
        for (int i = 0; i < x.side * x.side; ++i) k[i] = static_cast<char>(i == x.hole ? 255 : x.colors[i]);
        return k;
    };
    // The start itself counts as passed: an arrow followed by its opposite returns 2. An illegal
    // move is reported by its number as well.
    std::set<std::string> seen{key(b)};
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!applyMove(b, moves[i]) || !seen.insert(key(b)).second) return static_cast<int>(i) + 1;
    return 0;
}

// The test's own breadth-first search: the fewest slides to the picture (colours
// only count), or -1 beyond maxDepth.
int shortestByBreadth(const SolverInput& start, int maxDepth) {
    auto key = [](const SolverInput& b) {
        std::string k(static_cast<std::size_t>(b.side * b.side), '\0');
        for (int i = 0; i < b.side * b.side; ++i) k[i] = static_cast<char>(i == b.hole ? 255 : b.colors[i]);
        return k;
    };
    // Maps each position to its depth, entered when it is queued, so none is queued twice.
    std::map<std::string, int> seen{{key(start), 0}};
    std::deque<SolverInput> queue{start};
    while (!queue.empty()) {
        const SolverInput b = queue.front();
        queue.pop_front();
        const int d = seen[key(b)];
        // The queue runs in order of depth, so the first solved board taken from it is at the
        // fewest slides. A solved start gives 0.
        if (isSolved(b)) return d;
        // Boards at the limit are still tested above but not expanded. The loop goes on because
        // others of the same depth may be waiting in the queue.
        if (d == maxDepth) continue;
        for (const std::uint8_t a : ARROWS) {
            SolverInput n = b;
            if (applyMove(n, a) && seen.emplace(key(n), d + 1).second) queue.push_back(n);
        }
    }
    return -1;
}

// Every slide can be undone, so a scramble of a solved board can be solved in at most `moves`
// slides, and in fewer when some of them cancel out.
SolverInput scrambled(const SolverInput& solved, int moves, std::mt19937& random) {
    SolverInput b = solved;
    // The count rises only on a legal move; an arrow refused at an edge is drawn again.
    for (int i = 0; i < moves;)
        if (applyMove(b, ARROWS[std::uniform_int_distribution<int>(0, 3)(random)])) ++i;
    return b;
}

TEST(SolverTest, SmallBoardShippedStartsAreSolvedInTheFewestMoves) {
    for (int file = 1; file <= 7; ++file) {
        const auto records = recordsOf("smlclr" + std::to_string(file) + ".dat");
        ASSERT_GE(records.size(), 2u);
        // Record 0 is the picture, so the starts begin at 1. The trace counts records from 1.
        for (std::size_t r = 1; r < records.size(); ++r) {
            SCOPED_TRACE("smlclr" + std::to_string(file) + ".dat record " + std::to_string(r + 1));
            const SolverInput start = boardOf(3, records[0], records[r]);
            const Solution s = solve(start);
            ASSERT_TRUE(s.solvable);
            EXPECT_EQ(playedOut(start, s.moves), "");
            // No position of a 3x3 sliding puzzle needs more than 31 moves, so the depth of 40
            // never cuts off a solvable start.
            EXPECT_EQ(static_cast<int>(s.moves.size()), shortestByBreadth(start, 40));
            EXPECT_TRUE(s.optimal);
            // On the small board the bound must equal the optimum, not merely stay below it.
            EXPECT_EQ(movesToGoBound(start), static_cast<int>(s.moves.size()));
        }
    }
}

// One pattern file a case, so the files' cases run side by side.
class LargeShippedStarts : public ::testing::TestWithParam<int> {};

TEST_P(LargeShippedStarts, AreSolvedWithinTheirBound) {
    {
        const int file = GetParam();
        const auto records = recordsOf("bigclr" + std::to_string(file) + ".dat");
        ASSERT_GE(records.size(), 2u);
        for (std::size_t r = 1; r < records.size(); ++r) {
            SCOPED_TRACE("bigclr" + std::to_string(file) + ".dat record " + std::to_string(r + 1));
            const SolverInput start = boardOf(5, records[0], records[r]);
            const Solution s = solve(start);
            ASSERT_TRUE(s.solvable);
            EXPECT_EQ(playedOut(start, s.moves), "");
            // playedOut would accept a solution that wanders in a circle; this rejects one that
            // revisits a position.
            EXPECT_EQ(firstReturn(start, s.moves), 0);
            EXPECT_LE(s.lowerBound, static_cast<int>(s.moves.size()));
            // The solver's own bound may be tighter than the plain matching bound but never
            // weaker.
            EXPECT_GE(s.lowerBound, matchingBound(start));
            EXPECT_LE(movesToGoBound(start), static_cast<int>(s.moves.size()));
        }
    }
}

// Range leaves out its end, so the files are 1 to 7.
INSTANTIATE_TEST_SUITE_P(SolverTest, LargeShippedStarts, ::testing::Range(1, 8));

// Seeded random arrangements of each large picture: valid, and never shorter than
// their bound.
TEST(SolverTest, RandomDealsOfEachLargePictureAreSolved) {
    // One generator runs through all files and deals, so adding or dropping a deal changes those
    // after it.
    std::mt19937 random(2027);
    for (int file = 1; file <= 7; ++file) {
        const auto records = recordsOf("bigclr" + std::to_string(file) + ".dat");
        // The picture record serves as both picture and start; solvedBoard then puts the hole in
        // the last cell.
        const SolverInput solved = solvedBoard(boardOf(5, records[0], records[0]));
        for (int deal = 0; deal < 3; ++deal) {
            SCOPED_TRACE("bigclr" + std::to_string(file) + ".dat deal " + std::to_string(deal));
            const SolverInput start = scrambled(solved, 400, random);
            const Solution s = solve(start);
            ASSERT_TRUE(s.solvable);
            EXPECT_EQ(playedOut(start, s.moves), "");
            EXPECT_EQ(firstReturn(start, s.moves), 0);
            EXPECT_LE(s.lowerBound, static_cast<int>(s.moves.size()));
        }
    }
}

// Short scrambles of both boards, whose optimum the breadth-first search finds:
// the exact search finds the same, and no bound exceeds it.
TEST(SolverTest, BoundsNeverExceedTheKnownOptimum) {
    std::mt19937 random(7);
    for (const auto& [side, file] : std::vector<std::pair<int, std::string>>{
             {5, "bigclr1.dat"}, {5, "bigclr3.dat"}, {5, "bigclr4.dat"}, {3, "smlclr5.dat"}}) {
        const auto records = recordsOf(file);
        const SolverInput solved = solvedBoard(boardOf(side, records[0], records[0]));
        for (int n = 0; n < 6; ++n) {
            SCOPED_TRACE(file + " scramble " + std::to_string(n));
            const SolverInput start = scrambled(solved, 10, random);
            // Ten slides made the board, so depth 10 is enough and -1 would mean that scramble and
            // search disagree. Each slide moves the hole to the other colour of a chequerboard, so
            // after ten the optimum is even: 8 is possible, 9 is not.
            const int optimum = shortestByBreadth(start, 10);
            ASSERT_GE(optimum, 0);
            const auto exact = solveExactly(start, 100'000'000);
            ASSERT_TRUE(exact.has_value());
            EXPECT_EQ(static_cast<int>(exact->size()), optimum);
            EXPECT_EQ(playedOut(start, *exact), "");
            EXPECT_LE(matchingBound(start), optimum);
            EXPECT_LE(movesToGoBound(start), optimum);
            const Solution s = solve(start);
            EXPECT_LE(s.lowerBound, optimum);
            EXPECT_GE(static_cast<int>(s.moves.size()), optimum);
            EXPECT_EQ(playedOut(start, s.moves), "");
        }
    }
}

TEST(SolverTest, BoardsThatCannotBeSolvedAreRefused) {
    SolverInput distinct;  // eight different colours: the permutation's parity counts
    distinct.side = 3;
    distinct.hole = 8;
    // Colours run from 1 to 8. Here 8 is an ordinary square in cell 7, since the hole is set by
    // hand and not found by colour as in boardOf.
    for (int k = 0; k < 8; ++k) distinct.picture[k] = distinct.colors[k] = k + 1;
    SolverInput swapped = distinct;
    // One swap is an odd permutation, while bringing the hole back to its own corner takes an even
    // number of slides. No sequence can undo it.
    std::swap(swapped.colors[0], swapped.colors[1]);
    SolverInput wrongColors = distinct;
    wrongColors.colors[3] = 14;
    SolverInput noHole = distinct;
    noHole.hole = -1;
    const struct {
        const char* name;
        SolverInput board;
        bool solvable;
    } cases[] = {
        {"the picture itself", distinct, true},
        {"two distinct squares swapped", swapped, false},
        {"a colour the picture lacks", wrongColors, false},
        {"no hole on the board", noHole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSolvable(c.board), c.solvable);
        EXPECT_EQ(solve(c.board).solvable, c.solvable);
        // A negative bound is how movesToGoBound reports a board that cannot be solved.
        EXPECT_EQ(movesToGoBound(c.board) >= 0, c.solvable);
    }
    EXPECT_TRUE(solve(distinct).moves.empty());
    EXPECT_EQ(movesToGoBound(distinct), 0);
}

// The matching bound counts every colour, also past the fifteen colour classes
// the search packs: a large picture of 24 distinct colours.
TEST(SolverTest, MatchingBoundTakesPicturesOfManyColours) {
    SolverInput solved;
    solved.side = 5;
    solved.hole = 24;
    // Colours 40 to 63, each used once, so every square has exactly one home and the expected
    // bounds can be worked out by hand.
    for (int k = 0; k < 24; ++k) solved.picture[k] = solved.colors[k] = 40 + k;
    SolverInput neighbours = solved, corners = solved, foreign = solved, holeMoved = solved;
    // Each of the two squares is one step from home, 1 + 1 = 2. The board is unsolvable by parity,
    // yet the matching bound still gives a number.
    std::swap(neighbours.colors[0], neighbours.colors[1]);
    // Cells 0 and 20 are rows 0 and 4 of the first column, so each square has four steps to go: 4
    // + 4 = 8.
    std::swap(corners.colors[0], corners.colors[20]);
    foreign.colors[7] = 3;
    // The square of cell 23 now stands in cell 24, one step from home. Its colour also remains in
    // cell 23, under the hole, and must not be counted.
    holeMoved.colors[24] = holeMoved.colors[23];
    holeMoved.hole = 23;
    const struct {
        const char* name;
        SolverInput board;
        int bound;
    } cases[] = {
        {"the picture", solved, 0},
        {"two neighbours swapped", neighbours, 2},
        {"two corners of one column swapped", corners, 8},
        {"a colour the picture lacks", foreign, -1},
        {"the last square in the corner", holeMoved, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchingBound(c.board), c.bound);
    }
}

// Each arrow slides the square on the hole's far side toward it, and none slides
// from off the board.
TEST(SolverTest, ArrowsSlideTheSquareFromTheHolesOtherSide) {
    // Rows are five cells long, so from hole 12 the neighbours are 7, 17, 11 and 13. Holes 4 and
    // 20 guard against wrapping: cells 5 and 19 are next in number but lie in another row.
    const struct {
        int hole;
        std::uint8_t arrow;
        int newHole;  // -1: refused
    } cases[] = {
        {12, con::SCAN_UP, 17},    {12, con::SCAN_DOWN, 7},  {12, con::SCAN_LEFT, 13},
        {12, con::SCAN_RIGHT, 11}, {0, con::SCAN_DOWN, -1},  {0, con::SCAN_RIGHT, -1},
        {24, con::SCAN_UP, -1},    {24, con::SCAN_LEFT, -1}, {4, con::SCAN_LEFT, -1},
        {20, con::SCAN_RIGHT, -1},
    };
    for (const auto& c : cases) {
        SolverInput b;
        // Each colour names its starting cell, so the colour found in the old hole tells which
        // square moved: hole 12 with the up arrow must receive 117.
        for (int k = 0; k < 25; ++k) b.colors[k] = 100 + k;
        b.hole = c.hole;
        const SolverInput before = b;
        SCOPED_TRACE("hole " + std::to_string(c.hole) + " arrow " + std::to_string(c.arrow));
        EXPECT_EQ(applyMove(b, c.arrow), c.newHole >= 0);
        if (c.newHole < 0) {
            // A refused arrow must leave the board untouched, as scrambled keeps playing on the
            // same board after a refusal.
            EXPECT_EQ(b.hole, before.hole);
            EXPECT_EQ(b.colors, before.colors);
        } else {
            EXPECT_EQ(b.hole, c.newHole);
            EXPECT_EQ(b.colors[c.hole], 100 + c.newHole);  // the square moved into the old hole
        }
    }
}

}  // namespace
}  // namespace puzzle::testing
