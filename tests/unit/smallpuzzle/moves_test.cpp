// Moves on the small board: every direction from every hole position, a square's
// whole block carried into the hole's, and refusals that change nothing.
#include "tests/unit/smallpuzzle/small_fixture.h"

namespace smallpuzzle::testing {
namespace {

struct SmallMoves : SmallFixture {
    void boardWithHoleAt(int hole) {
        resetSmall();
        writeSmallPatterns(patternFile({recordOfColors(PICTURE), lettersWithHole(hole)}));
        constructBoard(seedChoosing(*console, 0, 2));
    }
};

TEST_F(SmallMoves, EveryDirectionFromEveryHolePosition) {
    struct Direction {
        char key;
        int rowStep, colStep;  // board cells from the hole to the square that slides in
    };
    const Direction directions[] = {{'P', -1, 0}, {'H', 1, 0}, {'M', 0, -1}, {'K', 0, 1}};
    for (int hole = 1; hole <= 9; ++hole) {
        for (const Direction& d : directions) {
            SCOPED_TRACE(std::string("hole in cell ") + std::to_string(hole) + ", direction " + d.key);
            boardWithHoleAt(hole);
            const int i = (hole - 1) / 3 + d.rowStep, j = (hole - 1) % 3 + d.colStep;
            const bool offBoard = i < 0 || i > 2 || j < 0 || j > 2;
            const SmallFixture::BoardState before = board();
            if (!expectMoveOrRefusal(*this, d.key, offBoard, before)) continue;
            const int source = 3 * i + j + 1;
            EXPECT_EQ(block(PLAY_PAGE, hole), filled('A' + source - 1, PICTURE[source - 1]));
            EXPECT_EQ(block(PLAY_PAGE, source), filled(' ', 0));
            EXPECT_EQ(screen().cursorRow(), SMALL.cellRow(source));
            EXPECT_EQ(screen().cursorCol(), SMALL.cellCol(source) + 1);
            // The two blocks changed, nothing else of the board.
            const SmallFixture::BoardState after = board();
            int changed = 0;
            for (std::size_t n = 0; n < after.cells.size(); ++n)
                changed += after.cells[n] == before.cells[n] ? 0 : 1;
            EXPECT_EQ(changed, 18);
        }
    }
}

TEST_F(SmallMoves, AWalkRoundTheBoardAndBackRestoresIt) {
    boardWithHoleAt(5);
    const SmallFixture::BoardState start = board();
    const std::string walk = "PKHHMMPPK";  // and then each undone in turn
    for (const char key : walk) ASSERT_TRUE(game->moveSquare(key)) << key;
    EXPECT_NE(board(), start);
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        const char back = *it == 'P' ? 'H' : *it == 'H' ? 'P' : *it == 'K' ? 'M' : 'K';
        ASSERT_TRUE(game->moveSquare(back)) << back;
    }
    EXPECT_EQ(board(), start);
}

TEST_F(SmallMoves, KeysInTheMainLoopCountMovesAndRefusalsAreNotCounted) {
    writeSmallPatterns(patternFile({recordOfColors(PICTURE), lettersWithHole(1)}));
    fp.keys.down();   // refused: nothing above cell 1
    fp.keys.right();  // refused: nothing left of it
    fp.keys.left();   // cell 2 into cell 1
    fp.keys.up();     // cell 5 into cell 2
    fp.keys.typeChar('x');
    EXPECT_EQ(run(), "keys");
    EXPECT_EQ(game->moveCount, 2);
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 22, 20, 4), "   2");
    EXPECT_EQ(block(PLAY_PAGE, 1), filled('B', PICTURE[1]));
    EXPECT_EQ(block(PLAY_PAGE, 2), filled('E', PICTURE[4]));
    EXPECT_EQ(block(PLAY_PAGE, 5), filled(' ', 0));
    const auto tones = toneList(fp.audio);
    const std::vector<std::string> tail(tones.end() - 5, tones.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"2500/3", "2500/3", "50/2", "50/2", "2500/3"}));
}

}  // namespace
}  // namespace smallpuzzle::testing
