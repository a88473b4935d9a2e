// Slides, scrambles and the sliding-parity test.
#include "tools/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "tools/palette.h"

namespace tool {
namespace {

// A picture in which every square has its own colour (codes 1-24), so each
// arrangement has exactly one assignment of squares to homes.
Colors distinctPicture() {
    Colors c{};
    std::iota(c.begin(), c.end(), 1);
    return c;
}

int distanceFromHome(int cell) {
    return std::abs(cell / SIDE - 4) + std::abs(cell % SIDE - 4);
}

TEST(Neighbours, CornersEdgesAndMiddle) {
    struct Case {
        int cell;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{0, {1, 5}}, Case{24, {19, 23}}, Case{4, {3, 9}}, Case{20, {15, 21}},
                          Case{2, {1, 3, 7}}, Case{12, {7, 11, 13, 17}}}) {
        std::array<int, 4> out{};
        const int n = neighboursOf(c.cell, out);
        std::vector<int> got(out.begin(), out.begin() + n);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << "cell " << c.cell + 1;
    }
}

TEST(Slide, MovesTheSquareIntoTheHole) {
    Arrangement a = solvedArrangement(distinctPicture());
    EXPECT_EQ(a.colors[24], HOLE_MARK);
    slide(a, 19);
    EXPECT_EQ(a.hole, 19);
    EXPECT_EQ(a.colors[24], 20);  // the square of cell 20 now stands in cell 25
    EXPECT_EQ(a.colors[19], HOLE_MARK);
}

TEST(Solvable, DistinctColorsFollowTheParityRule) {
    const Colors picture = distinctPicture();
    const Arrangement solved = solvedArrangement(picture);
    struct Case {
        const char* what;
        Arrangement a;
        bool solvable;
    };
    std::vector<Case> cases;
    cases.push_back({"the finished picture", solved, true});

    Arrangement oneSlide = solved;
    slide(oneSlide, 23);
    cases.push_back({"one slide away", oneSlide, true});

    Arrangement swapped = solved;
    std::swap(swapped.colors[0], swapped.colors[1]);
    cases.push_back({"two squares swapped", swapped, false});

    Arrangement swappedThenSlid = swapped;
    slide(swappedThenSlid, 19);
    cases.push_back({"two squares swapped, then a slide", swappedThenSlid, false});

    Arrangement twoSwaps = swapped;
    std::swap(twoSwaps.colors[5], twoSwaps.colors[12]);
    cases.push_back({"two swaps", twoSwaps, true});

    Arrangement rotated = solved;  // three squares turned round: an even permutation
    std::rotate(rotated.colors.begin(), rotated.colors.begin() + 1, rotated.colors.begin() + 3);
    cases.push_back({"three squares rotated", rotated, true});

    Arrangement jumped = solved;  // the hole swapped with a square two cells away
    std::swap(jumped.colors[24], jumped.colors[22]);
    jumped.hole = 22;
    cases.push_back({"hole jumped two cells", jumped, false});

    Arrangement jumpedAndSwapped = jumped;
    std::swap(jumpedAndSwapped.colors[0], jumpedAndSwapped.colors[6]);
    cases.push_back({"hole jumped two cells and two squares swapped", jumpedAndSwapped, true});

    for (const Case& c : cases) EXPECT_EQ(solvableBySliding(picture, c.a), c.solvable) << c.what;
}

TEST(Solvable, ARepeatedColorMakesEverySwapSolvable) {
    Colors picture = distinctPicture();
    picture[10] = picture[3];  // cells 4 and 11 share a colour
    Arrangement a = solvedArrangement(picture);
    std::swap(a.colors[0], a.colors[1]);  // two different colours, far from the pair
    EXPECT_TRUE(solvableBySliding(picture, a));
}

TEST(Scramble, EveryWalkIsMadeOfSlidesAndStaysSolvable) {
    const Colors picture = distinctPicture();
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random random(seed);
        Arrangement a = solvedArrangement(picture);
        const int moves = 1 + static_cast<int>(seed % 40);
        scramble(a, moves, random);
        EXPECT_TRUE(solvableBySliding(picture, a)) << "seed " << seed;
        // Each slide moves the hole one step, so its distance keeps the parity of the count.
        EXPECT_EQ(distanceFromHome(a.hole) % 2, moves % 2) << "seed " << seed;
        EXPECT_LE(distanceFromHome(a.hole), moves) << "seed " << seed;
        Colors sorted = a.colors;
        std::sort(sorted.begin(), sorted.end());
        Colors expected = solvedArrangement(picture).colors;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << "seed " << seed;
    }
}

TEST(Scramble, NeverStepsStraightBack) {
    // Two slides that may not undo each other always leave the hole two steps away.
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Random random(seed);
        Arrangement a = solvedArrangement(distinctPicture());
        scramble(a, 2, random);
        EXPECT_EQ(distanceFromHome(a.hole), 2) << "seed " << seed;
    }
}

TEST(Scramble, TheSameSeedGivesTheSameWalk) {
    Random r1(77), r2(77), r3(78);
    Arrangement a = solvedArrangement(distinctPicture()), b = a, c = a;
    scramble(a, 300, r1);
    scramble(b, 300, r2);
    scramble(c, 300, r3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace tool
