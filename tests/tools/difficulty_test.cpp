// Rating starts: the small board's exact shortest solutions and their average,
// the large board's matching bound and its average over random deals.
#include "tools/difficulty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/tools/fixtures.h"
#include "tools/palette.h"

namespace tool {
namespace {

// The eight-puzzle: eight different colours on the small board.
Colors distinctSmall() {
    return parsePicture("name distinct\nb g c\nr m n\nw B C\n").colors;
}

TEST(Difficulty, BoardsComeFromThePuzzlesAndFitTheColors) {
    EXPECT_EQ(SIDE, 5);
    EXPECT_EQ(SMALL_SIDE, 3);
    EXPECT_EQ(RECORD_LENGTH, 50);
    EXPECT_EQ(recordLengthOf(SMALL_SIDE), 18);
    EXPECT_EQ(HOLE_MARK, 8);
    EXPECT_GE(MAX_CELLS, cellsOf(SIDE));
    EXPECT_GE(MAX_CELLS, cellsOf(SMALL_SIDE));
}

// With all squares different the small board is the eight-puzzle, whose solvable
// arrangements (181440) need 21.97 moves on average and 31 at most, the hole
// finishing in a corner.
TEST(Difficulty, SmallBoardSearchIsExact) {
    const Colors picture = distinctSmall();
    const StartRating rating(picture, SMALL_SIDE);
    EXPECT_NEAR(rating.average(), 21.97, 0.005);
    EXPECT_STREQ(rating.measure(), "shortest solution");

    const Arrangement solved = solvedArrangement(picture, SMALL_SIDE);
    EXPECT_EQ(rating.figure(solved), 0);
    Arrangement a = solved;
    slide(a, 7);  // the square left of the hole's home
    EXPECT_EQ(rating.figure(a), 1);
    slide(a, 6);
    slide(a, 3);
    EXPECT_EQ(rating.figure(a), 3);
    slide(a, 6);  // and back one step
    EXPECT_EQ(rating.figure(a), 2);

    // A walk's start is never farther than its length, and always of its parity.
    Random random(12);
    int most = 0;
    for (int moves = 1; moves <= 60; ++moves) {
        Arrangement w = solved;
        scramble(w, moves, random);
        const int f = rating.figure(w);
        EXPECT_LE(f, moves);
        EXPECT_EQ(f % 2, moves % 2);
        most = std::max(most, f);
    }
    EXPECT_LE(most, 31);

    // Two squares swapped: no slides bring it home, so it has no figure.
    Arrangement swapped = solved;
    std::swap(swapped.colors[0], swapped.colors[1]);
    EXPECT_EQ(rating.figure(swapped), -1);
}

// Squares of one colour are interchangeable: the traffic light's blues are many,
// so its arrangements are fewer and nearer.
TEST(Difficulty, SameColoredSquaresAreInterchangeable) {
    const Colors lights = parsePicture("name lights\nb r b\nb y b\nb g b\n").colors;
    const StartRating rating(lights, SMALL_SIDE);
    EXPECT_LT(rating.average(), 21.97);
    Arrangement a = solvedArrangement(lights, SMALL_SIDE);
    slide(a, 5);  // the blue above the hole
    slide(a, 4);  // the yellow
    slide(a, 3);  // a blue
    slide(a, 6);  // another blue
    slide(a, 7);  // the green
    EXPECT_EQ(rating.figure(a), 5);
}

TEST(Difficulty, MatchingBoundCountsEachSquaresWayHome) {
    const Colors heart = fixture::heart().colors;
    const Arrangement solved = solvedArrangement(heart, SIDE);
    EXPECT_EQ(matchingLowerBound(heart, solved), 0);
    Arrangement a = solved;
    slide(a, 23);  // one square one cell to the right
    EXPECT_EQ(matchingLowerBound(heart, a), 1);

    // The light red square (cell 7) and a blue (cell 1) traded: 1 + 1 across, no
    // nearer cell of either colour.
    Arrangement traded = solved;
    std::swap(traded.colors[0], traded.colors[6]);
    EXPECT_EQ(matchingLowerBound(heart, traded), 4);

    // A bound never exceeds the walk that made the start.
    Random random(5);
    for (int moves = 1; moves <= 80; ++moves) {
        Arrangement w = solved;
        scramble(w, moves, random);
        EXPECT_LE(matchingLowerBound(heart, w), moves) << moves;
    }
}

TEST(Difficulty, LargeAverageIsOverSeededRandomSolvableDeals) {
    const Colors heart = fixture::heart().colors;
    const StartRating first(heart, SIDE), second(heart, SIDE);
    EXPECT_EQ(first.average(), second.average());  // the same deals every time
    EXPECT_STREQ(first.measure(), "lower bound");

    // The deals are arrangements of the picture that sliding solves, spread over
    // every cell for the hole.
    Random random(DEALS_SEED);
    std::array<int, 25> holes{};
    double sum = 0;
    for (int i = 0; i < RANDOM_DEALS; ++i) {
        const Arrangement deal = randomSolvableDeal(heart, SIDE, random);
        ASSERT_TRUE(solvableBySliding(heart, deal));
        ++holes[static_cast<std::size_t>(deal.hole)];
        sum += matchingLowerBound(heart, deal);
    }
    EXPECT_DOUBLE_EQ(first.average(), sum / RANDOM_DEALS);
    for (int k = 0; k < 25; ++k) EXPECT_GT(holes[static_cast<std::size_t>(k)], RANDOM_DEALS / 50) << k;
    EXPECT_TRUE(first.worthSolving(static_cast<int>(first.average() * 2 / 3 + 1)));
    EXPECT_FALSE(first.worthSolving(static_cast<int>(first.average() * 2 / 3 - 1)));
}

}  // namespace
}  // namespace tool
