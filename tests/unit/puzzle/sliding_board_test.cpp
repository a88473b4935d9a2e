// The board as a value: the moves open from each kind of hole on both sides, the
// slides and their refusal, the win test's rule and the parity of sliding.
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/board.h"

namespace puzzle {
namespace {

using con::SCAN_DOWN;
using con::SCAN_LEFT;
using con::SCAN_RIGHT;
using con::SCAN_UP;

// A board whose cell k holds the square 'A' + k in colour k + 1, the hole at `hole`.
Board lettered(int side, int hole) {
    Board board(side);
    // Letters 'A' to 'Y' and colours 1 to 25 are all different, and colour 0 is left for the hole,
    // so a square that lands in the wrong cell shows up in a comparison.
    for (int cell = 0; cell < board.cellCount(); ++cell) board.put(cell, Square{'A' + cell, cell + 1});
    // Replaces the letter the loop put here: with the hole at 12, 'M' in colour 13 is not on the
    // board. The cell's contents and the hole's index are set separately, so both calls must name
    // the same cell.
    board.put(hole, Square{219, 0});
    board.setHole(hole);
    return board;
}

// Directions name the way the square travels, so its source lies on the opposite side of the hole:
// down takes hole - side, up hole + side, right hole - 1, left hole + 1. For side 5 and hole 12
// that gives 7, 17, 11 and 13.
struct OpenMoves {
    const char* where;
    int side;
    int hole;
    // The cell each direction takes its square from, -1 for none.
    int down, up, right, left;
};

TEST(SlidingBoard, OpensTheMovesWhoseSquareIsOnTheBoard) {
    // At the left and right edges the neighbouring index exists but belongs to another row: from
    // hole 4 of the large board a left move would take cell 5, the start of row two, so -1 is
    // expected.
    const OpenMoves cases[] = {
        {"large, top left", 5, 0, -1, 5, -1, 1},       {"large, top right", 5, 4, -1, 9, 3, -1},
        {"large, bottom left", 5, 20, 15, -1, -1, 21}, {"large, bottom right", 5, 24, 19, -1, 23, -1},
        {"large, top edge", 5, 2, -1, 7, 1, 3},        {"large, left edge", 5, 10, 5, 15, -1, 11},
        {"large, right edge", 5, 14, 9, 19, 13, -1},   {"large, bottom edge", 5, 22, 17, -1, 21, 23},
        {"large, centre", 5, 12, 7, 17, 11, 13},       {"small, top left", 3, 0, -1, 3, -1, 1},
        {"small, top right", 3, 2, -1, 5, 1, -1},      {"small, bottom left", 3, 6, 3, -1, -1, 7},
        {"small, bottom right", 3, 8, 5, -1, 7, -1},   {"small, top edge", 3, 1, -1, 4, 0, 2},
        {"small, bottom edge", 3, 7, 4, -1, 6, 8},     {"small, centre", 3, 4, 1, 7, 3, 5},
    };
    for (const OpenMoves& c : cases) {
        const Board board = lettered(c.side, c.hole);
        EXPECT_EQ(board.sourceOf(SCAN_DOWN), c.down) << c.where;
        EXPECT_EQ(board.sourceOf(SCAN_UP), c.up) << c.where;
        EXPECT_EQ(board.sourceOf(SCAN_RIGHT), c.right) << c.where;
        EXPECT_EQ(board.sourceOf(SCAN_LEFT), c.left) << c.where;

        // Filled in the order down, up, right, left. The vectors are compared element by element,
        // so legalMoves() must list its directions in this order too.
        std::vector<Direction> expected;
        for (const auto& [d, source] : {std::pair{SCAN_DOWN, c.down}, std::pair{SCAN_UP, c.up},
                                        std::pair{SCAN_RIGHT, c.right}, std::pair{SCAN_LEFT, c.left}}) {
            EXPECT_EQ(board.canSlide(d), source >= 0) << c.where << ", scan code " << int{d};
            if (source >= 0) {
                expected.push_back(d);
                // directionOf() must invert sourceOf(). This is checked only for open moves, since
                // -1 is not a cell.
                EXPECT_EQ(board.directionOf(source), d) << c.where << ", cell " << source;
            }
        }
        const Moves open = board.legalMoves();
        EXPECT_EQ(std::vector<Direction>(open.begin(), open.end()), expected) << c.where;
    }
}

TEST(SlidingBoard, DirectionOfIsNoneForCellsNotBesideTheHole) {
    const Board board = lettered(5, 12);
    // The hole itself, two diagonal neighbours (6, 8), cells two steps away in its column (2, 22)
    // and row (10, 14), and two corners. The answer 0 stands for no direction.
    for (const int cell : {12, 0, 6, 8, 2, 22, 10, 14, 24}) EXPECT_EQ(board.directionOf(cell), 0) << cell;
}

TEST(SlidingBoard, ASlideTradesTheSquareAndTheHoleAndAnOppositeSlideUndoesIt) {
    struct Case {
        Direction direction, back;
        int source;
    };
    // The hole starts at 12, where all four directions are open. Sliding down brings the square
    // from 7 and leaves the hole there; sliding up then takes its square from 7 + 5 = 12, which
    // restores the board.
    const Case cases[] = {{SCAN_DOWN, SCAN_UP, 7},
                          {SCAN_UP, SCAN_DOWN, 17},
                          {SCAN_RIGHT, SCAN_LEFT, 11},
                          {SCAN_LEFT, SCAN_RIGHT, 13}};
    for (const Case& c : cases) {
        const Board before = lettered(5, 12);
        Board board = before;
        ASSERT_TRUE(board.slide(c.direction)) << int{c.direction};
        EXPECT_EQ(board.hole(), c.source);
        EXPECT_EQ(board.at(12), before.at(c.source)) << "the square travels into the hole";
        EXPECT_EQ(board.at(c.source), before.at(12)) << "the hole takes its place";
        for (int cell = 0; cell < 25; ++cell)
            if (cell != 12 && cell != c.source) {
                EXPECT_EQ(board.at(cell), before.at(cell)) << cell;
            }
        ASSERT_TRUE(board.slide(c.back));
        EXPECT_EQ(board, before);
    }
}

TEST(SlidingBoard, ARefusedSlideChangesNothing) {
    struct Case {
        int side, hole;
        Direction direction;
    };
    // The first eight holes lie on the edge that closes the direction. For hole 10 moving right
    // and hole 14 moving left, cells 9 and 15 exist but are in other rows, so a plain range check
    // would not refuse them. The last two holes are central, with all four directions open, so
    // only the unknown codes 'A' and 0 can cause the refusal.
    const Case cases[] = {{5, 2, SCAN_DOWN}, {5, 22, SCAN_UP}, {5, 10, SCAN_RIGHT}, {5, 14, SCAN_LEFT},
                          {3, 1, SCAN_DOWN}, {3, 7, SCAN_UP},  {3, 3, SCAN_RIGHT},  {3, 5, SCAN_LEFT},
                          {5, 12, 'A'},      {3, 4, 0}};
    for (const Case& c : cases) {
        const Board before = lettered(c.side, c.hole);
        Board board = before;
        EXPECT_FALSE(board.slide(c.direction)) << c.side << " " << c.hole << " " << int{c.direction};
        EXPECT_EQ(board, before);
    }
}

// A target with cells 0 and 4 of one colour; its last entry is never consulted.
const std::vector<int> TARGET = {3, 1, 2, 9, 3, 5, 6, 7, 11};

// Every square gets the same character, so only colours tell them apart. The hole index is taken
// as given and not derived from colour 0, and `colors` needs at least nine entries.
Board boardOfColors(const std::vector<int>& colors, int hole) {
    Board board(3);
    for (int cell = 0; cell < 9; ++cell) board.put(cell, Square{219, colors[static_cast<std::size_t>(cell)]});
    board.setHole(hole);
    return board;
}

TEST(SlidingBoard, IsSolvedWhenEveryColorMatchesAndTheLastCellIsBlack) {
    struct Case {
        const char* what;
        std::vector<int> colors;
        bool solved;
    };
    // The target ends in 11, yet the solved board ends in 0. The blinking square has colour 131
    // against a target of 3, so the comparison must use the whole value, blink bit included.
    const Case cases[] = {
        {"the picture", {3, 1, 2, 9, 3, 5, 6, 7, 0}, true},
        {"the last cell in the target's colour", {3, 1, 2, 9, 3, 5, 6, 7, 11}, false},
        {"a square off", {3, 1, 2, 9, 3, 5, 7, 6, 0}, false},
        {"the first square off", {1, 3, 2, 9, 3, 5, 6, 7, 0}, false},
        {"a square blinking", {3, 1, 2, 9, 128 + 3, 5, 6, 7, 0}, false},
        {"the hole in the middle", {3, 1, 2, 9, 0, 5, 6, 7, 3}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(boardOfColors(c.colors, 8).solved(TARGET), c.solved) << c.what;

    // Characters do not count, only colours: cells 0 and 4, of one colour, hold
    // different squares, the one the other's.
    Board lettersInColour = boardOfColors({3, 1, 2, 9, 3, 5, 6, 7, 0}, 8);
    // Stops before cell 8, which keeps the black square the win test requires there.
    for (int cell = 0; cell < 8; ++cell)
        lettersInColour.put(cell, Square{'a' + cell, TARGET[static_cast<std::size_t>(cell)]});
    lettersInColour.put(0, Square{'y', 3});
    lettersInColour.put(4, Square{'x', 3});
    EXPECT_TRUE(lettersInColour.solved(TARGET));
}

TEST(SlidingBoard, IsSolvableByTheParityOfItsPermutationWithDistinctColors) {
    const std::vector<int> distinct = {1, 2, 3, 4, 5, 6, 7, 9, 0};
    struct Case {
        const char* what;
        std::vector<int> colors;
        int hole;
        bool solvable;
    };
    // A slide swaps one square with the hole and moves the hole one step, so the parity of the
    // permutation and that of the hole's distance from home change together; a board is solvable
    // when they agree. One swap with the hole at home is odd against 0, hence unsolvable. The hole
    // jumped to cell 6 is also one swap, but at distance 2, so it fails until a second swap makes
    // the permutation even.
    const Case cases[] = {
        {"the picture", {1, 2, 3, 4, 5, 6, 7, 9, 0}, 8, true},
        {"one slide away", {1, 2, 3, 4, 5, 6, 7, 0, 9}, 7, true},
        {"two squares swapped", {2, 1, 3, 4, 5, 6, 7, 9, 0}, 8, false},
        {"two swaps", {2, 1, 4, 3, 5, 6, 7, 9, 0}, 8, true},
        {"three squares turned round", {2, 3, 1, 4, 5, 6, 7, 9, 0}, 8, true},
        {"the hole jumped two cells", {1, 2, 3, 4, 5, 6, 0, 9, 7}, 6, false},
        {"the hole jumped and a swap", {2, 1, 3, 4, 5, 6, 0, 9, 7}, 6, true},
        {"a colour the picture lacks", {1, 2, 3, 4, 5, 6, 7, 14, 0}, 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boardOfColors(c.colors, c.hole).solvable(distinct), c.solvable) << c.what;

    // With a colour twice in the picture any arrangement of its colours can be slid home.
    EXPECT_TRUE(boardOfColors({1, 3, 2, 9, 3, 5, 6, 7, 0}, 8).solvable(TARGET));
}

TEST(SlidingBoard, CellsSpanTheSideSquared) {
    EXPECT_EQ(Board(5).cells().size(), 25u);
    EXPECT_EQ(Board(3).cells().size(), 9u);
    // A new board has its hole in the last cell, side * side - 1, before any setHole() call.
    EXPECT_EQ(Board(3).hole(), 8);
    EXPECT_EQ(Board(5).homeOfHole(), 24);
}

}  // namespace
}  // namespace puzzle
