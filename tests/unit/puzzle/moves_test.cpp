// Tile moves for both puzzles: the edge tests in every position, the exchange of
// the two cells, blinking squares, and the move count in the move box.
#include "tests/support/board_helpers.h"
#include "tests/support/small_fixture.h"

namespace puzzle::testing {
namespace {

using con::SCAN_DOWN;
using con::SCAN_LEFT;
using con::SCAN_RIGHT;
using con::SCAN_UP;

struct MovesTest : BoardFixture {
    // A board whose cells all differ, with the hole in cell `hole`.
    void boardWithHoleAt(int hole) {
        // Starting from a reset lets one test build many boards in a loop; the pattern file has to
        // be written before the board is constructed from it.
        reset();
        writePatterns(patternFile({standardPicture(), lettersWithHoleAt(hole)}));
        constructBoard();
    }
};

// Covers 25 hole positions times four arrows. The board is rebuilt for every combination, so a
// move made in one pass cannot shift the hole for the next. Five holes along one edge refuse a
// given arrow, which makes 20 refusals and 80 moves.
TEST_F(MovesTest, EveryDirectionInEveryHolePosition) {
    struct Step {
        // The arrow gives the way the square travels, so the square comes from the opposite side
        // of the hole: down takes the one above it.
        Direction key;
        const char* name;
        int rowStep, colStep;  // from the hole to the square that slides into it
    };
    // Steps are in screen cells, and a frame line lies between neighbouring squares, hence 2 and
    // not 1.
    const Step directions[] = {{SCAN_DOWN, "down", -2, 0},
                               {SCAN_UP, "up", 2, 0},
                               {SCAN_RIGHT, "right", 0, -2},
                               {SCAN_LEFT, "left", 0, 2}};
    for (int hole = 1; hole <= 25; ++hole) {
        for (const Step& d : directions) {
            SCOPED_TRACE(std::string("hole in cell ") + std::to_string(hole) + ", direction " + d.name);
            boardWithHoleAt(hole);
            const int holeRow = cellRow(hole), holeCol = cellCol(hole);
            const int srcRow = holeRow + d.rowStep, srcCol = holeCol + d.colStep;
            // A square from outside the board is refused.
            const bool offBoard = srcRow < 7 || srcRow > 15 || srcCol < 17 || srcCol > 25;
            const BoardState before = board();
            // The checks below apply only to a move that was made. For an off-board source the
            // index into before.cells could leave the array: hole 1 with down gives 0 - 5 = -5.
            if (!expectMoveOrRefusal(*this, d.key, offBoard, before)) continue;
            const con::Cell source = screen().cell(PLAY_PAGE, srcRow, srcCol);
            const con::Cell holeCell = screen().cell(PLAY_PAGE, holeRow, holeCol);
            // Halving a screen step gives board cells, and a board row is five cells long. With
            // the hole in cell 13 and down, the index is 12 - 5 + 0 = 7, which is cell 8, directly
            // above.
            EXPECT_EQ(holeCell, before.cells[hole - 1 + d.rowStep / 2 * 5 + d.colStep / 2]);
            EXPECT_EQ(source, (con::Cell{FULL_BLOCK, 0}));
            EXPECT_EQ(screen().cursorRow(), srcRow);
            EXPECT_EQ(screen().cursorCol(), srcCol + 1);
            // No other cell changes.
            const BoardState after = board();
            int changed = 0;
            // Counting changed cells works because no two cells look alike; two equal neighbours
            // could swap unnoticed.
            for (int k = 0; k < 25; ++k) changed += after.cells[k] == before.cells[k] ? 0 : 1;
            EXPECT_EQ(changed, 2);
        }
    }
}

TEST_F(MovesTest, TwoOppositeMovesRestoreTheBoard) {
    const Direction pairs[][2] = {
        {SCAN_UP, SCAN_DOWN}, {SCAN_DOWN, SCAN_UP}, {SCAN_RIGHT, SCAN_LEFT}, {SCAN_LEFT, SCAN_RIGHT}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE("scan codes " + std::to_string(pair[0]) + " then " + std::to_string(pair[1]));
        boardWithHoleAt(13);
        const BoardState before = board();
        // moveSquare is called directly here, without the main loop, so the test counts the move
        // itself. The total of 2 at the end also shows that moveSquare leaves the count alone.
        ASSERT_TRUE(game->moveSquare(pair[0]));
        game->countMove();
        // Without this check, two moves that did nothing would pass as a restored board.
        EXPECT_NE(board(), before);
        ASSERT_TRUE(game->moveSquare(pair[1]));
        game->countMove();
        EXPECT_EQ(board(), before);
        EXPECT_EQ(game->moveCount, 2);
    }
}

// The number has four places, columns 20 to 23. 9999 + 1 needs five digits, so it is printed whole
// behind a "%" and takes columns 20 to 25, across the border in column 24.
TEST_F(MovesTest, MoveBoxShowsTheCountRightAlignedAndWholeWhenTooWide) {
    const struct {
        long before;
        std::string shown;  // from row 22, column 20
    } cases[] = {
        {0, "   1"},    {9, "  10"},      {998, " 999"},
        {9998, "9999"}, {9999, "%10000"},  // runs over the right side of the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        boardWithHoleAt(13);
        game->moveCount = c.before;
        // These colours differ both from the count's 4 on 0 and from play's 2 on 0, so the checks
        // below can pass only if countMove sets both itself.
        console->setColors(7, 3);
        game->countMove();
        EXPECT_EQ(game->moveCount, c.before + 1);
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 22, 20, static_cast<int>(c.shown.size())), c.shown);
        for (int col = 20; col < 20 + static_cast<int>(c.shown.size()); ++col)
            EXPECT_EQ(attr(PLAY_PAGE, 22, col), colors(4, 0));
        // The cursor marks the hole again, and play's colours are back.
        EXPECT_EQ(screen().cursorRow(), 11);
        EXPECT_EQ(screen().cursorCol(), 22);
        EXPECT_EQ(screen().foreground(), 2);
        EXPECT_EQ(screen().background(), 0);
    }
}

TEST_F(MovesTest, FirstMoveThroughTheMainLoopShowsOneInColumn23) {
    writePatterns(patternFile({standardPicture(), lettersWithHoleAt(13)}));
    fp.keys.left();
    fp.keys.tail = 2 * fake::SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 22, 20, 4), "   1");
    EXPECT_EQ(game->moveCount, 1);
}

// A blinking square (colour code 16-31) moves up losing its blink; moved any other
// way, its attribute reaches setColors, which refuses it, and the program ends.
TEST_F(MovesTest, BlinkingSquareMovesUpButEndsTheProgramOtherwise) {
    const struct {
        const char* name;
        int blinking;  // the cell holding colour 20
        // A pointer to the keyboard's member function lets the table choose which arrow is typed.
        void (fake::FakeKeyboard::*arrow)(fake::Micros);
        const char* result;
    } cases[] = {
        {"up", 18, &fake::FakeKeyboard::up, "keys"},
        {"down", 8, &fake::FakeKeyboard::down, "end"},
        {"right", 12, &fake::FakeKeyboard::right, "end"},
        {"left", 14, &fake::FakeKeyboard::left, "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, platform, console and game, since a case may finish
        // with the program ended.
        support::ScratchDir fresh;
        fake::FakePlatform platform;
        con::Console console2(platform.platform(), fresh.path());
        Game game2(console2, LARGE_PUZZLE);
        std::string start = lettersWithHoleAt(13);
        // A record holds two bytes per cell with the colour second, so the colour of cell n is at
        // index 2n - 1: 35 for cell 18. Colour 20 is 16 + 4, a blinking 4.
        start[2 * c.blinking - 1] = 20;
        // All seven files get the same contents, so the result does not depend on which of them is
        // read.
        for (int n = 1; n <= 7; ++n)
            fresh.write("bigclr" + std::to_string(n) + ".dat", patternFile({standardPicture(), start}));
        (platform.keys.*c.arrow)(0);
        platform.keys.tail = 10 * fake::SECOND;  // longer than the trap's pause
        std::string result;
        // Both expected outcomes arrive as exceptions. If startUp simply returned, result would
        // stay empty and match neither "keys" nor "end".
        try {
            game2.startUp();
        } catch (const fake::KeysExhausted&) {
            result = "keys";
        } catch (const fake::ProgramEnded&) {
            result = "end";
        }
        EXPECT_EQ(result, c.result);
        if (result == "keys") {
            // The square from cell 18 now sits in cell 13 with 20 % 16 = 4, its colour without the
            // blink; cell 18 has become the hole.
            EXPECT_EQ(console2.screen().cell(PLAY_PAGE, 11, 21).attr, 20 % 16);
            EXPECT_EQ(console2.screen().cell(PLAY_PAGE, 13, 21), (con::Cell{FULL_BLOCK, 0}));
        }
    }
}

}  // namespace
}  // namespace puzzle::testing

// --- the small puzzle ------------------------------------------------------------

namespace smallpuzzle::testing {
namespace {

using con::SCAN_DOWN;
using con::SCAN_LEFT;
using con::SCAN_RIGHT;
using con::SCAN_UP;
using puzzle::Direction;

struct SmallMoves : SmallFixture {
    void boardWithHoleAt(int hole) {
        resetSmall();
        writeSmallPatterns(patternFile({recordOfColors(PICTURE), lettersWithHole(hole)}));
        constructBoard(seedChoosing(*console, 0, 2));
    }
};

TEST_F(SmallMoves, EveryDirectionFromEveryHolePosition) {
    struct Step {
        Direction key;
        const char* name;
        // Unlike the large board's table, these steps count whole squares, because a small-puzzle
        // square is a block of several screen cells.
        int rowStep, colStep;  // board cells from the hole to the square that slides in
    };
    const Step directions[] = {{SCAN_DOWN, "down", -1, 0},
                               {SCAN_UP, "up", 1, 0},
                               {SCAN_RIGHT, "right", 0, -1},
                               {SCAN_LEFT, "left", 0, 1}};
    for (int hole = 1; hole <= 9; ++hole) {
        for (const Step& d : directions) {
            SCOPED_TRACE(std::string("hole in cell ") + std::to_string(hole) + ", direction " + d.name);
            boardWithHoleAt(hole);
            // Zero-based row and column of the source. Hole 5 is (1, 1); down gives (0, 1), so
            // source is 3 * 0 + 1 + 1 = 2.
            const int i = (hole - 1) / 3 + d.rowStep, j = (hole - 1) % 3 + d.colStep;
            const bool offBoard = i < 0 || i > 2 || j < 0 || j > 2;
            const SmallFixture::BoardState before = board();
            if (!expectMoveOrRefusal(*this, d.key, offBoard, before)) continue;
            const int source = 3 * i + j + 1;
            // The square keeps its letter and colour as it slides: from cell 2 it brings 'B' and
            // the second picture colour.
            EXPECT_EQ(block(PLAY_PAGE, hole), filled('A' + source - 1, PICTURE[source - 1]));
            EXPECT_EQ(block(PLAY_PAGE, source), filled(' ', 0));
            EXPECT_EQ(screen().cursorRow(), SMALL.cellRow(source));
            EXPECT_EQ(screen().cursorCol(), SMALL.cellCol(source) + 1);
            // The two blocks changed, nothing else of the board.
            const SmallFixture::BoardState after = board();
            int changed = 0;
            for (std::size_t n = 0; n < after.cells.size(); ++n)
                changed += after.cells[n] == before.cells[n] ? 0 : 1;
            // Two blocks of nine screen cells each.
            EXPECT_EQ(changed, 18);
        }
    }
}

// The hole goes 5, 2, 3, 6, 9, 8, 7, 4, 1, 2, so it visits all nine cells and no step is refused.
TEST_F(SmallMoves, AWalkRoundTheBoardAndBackRestoresIt) {
    boardWithHoleAt(5);
    const SmallFixture::BoardState start = board();
    // Down, left, up, up, right, right, down, down, left; then each undone in turn.
    const Direction walk[] = {SCAN_DOWN,  SCAN_LEFT, SCAN_UP,   SCAN_UP,  SCAN_RIGHT,
                              SCAN_RIGHT, SCAN_DOWN, SCAN_DOWN, SCAN_LEFT};
    const auto opposite = [](Direction d) {
        return d == SCAN_DOWN ? SCAN_UP : d == SCAN_UP ? SCAN_DOWN : d == SCAN_LEFT ? SCAN_RIGHT : SCAN_LEFT;
    };
    for (const Direction key : walk) ASSERT_TRUE(game->moveSquare(key)) << int{key};
    EXPECT_NE(board(), start);
    // The last move has to be undone first, so the walk is read backwards with each arrow
    // reversed.
    for (auto it = std::rbegin(walk); it != std::rend(walk); ++it)
        ASSERT_TRUE(game->moveSquare(opposite(*it))) << int{*it};
    EXPECT_EQ(board(), start);
}

// Five keys are typed but only two move a square. The hole goes from cell 1 to 2 and then to 5,
// which is why cell 5 ends up blank.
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
    // Start-up sounds tones of its own, so only the last five are compared, one for each key in
    // typing order: two refusals, two moves and the unused letter.
    const std::vector<std::string> tail(tones.end() - 5, tones.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"2500/3", "2500/3", "50/2", "50/2", "2500/3"}));
}

}  // namespace
}  // namespace smallpuzzle::testing
