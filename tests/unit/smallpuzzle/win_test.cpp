// The end of a small game: the win test on the nine cells, the shorter
// celebration, the verdict and the choice, which starts brenquo again on Return.
#include <cmath>

#include "tests/unit/puzzle/win_helpers.h"
#include "tests/unit/smallpuzzle/small_fixture.h"

namespace smallpuzzle::testing {
namespace {

using fake::Micros;
using fake::MS;
using fake::SECOND;

struct SmallWin : TimedFixture<SmallFixture> {
    SmallWin() : TimedFixture(SMALL) {}

    // A game solved by one left arrow after `seconds`: the hole in cell 8 and
    // cell 8's square in cell 9, drawn with another character than the picture's.
    void solvedGame(long seconds) {
        std::vector<Square> start;
        for (const int c : pictureWithHoleAt(8)) start.push_back({219, static_cast<unsigned char>(c)});
        start[8].ch = 'X';
        writeSmallPatterns(patternFile({recordOfColors(PICTURE), makeRecord(start)}));
        dir.write("smlmove.dat", REC_9999);
        dir.write("smlclock.dat", "59:59");
        fp.keys.left(seconds * SECOND);
    }
};

// --- the win test -------------------------------------------------------------------

struct BoardCase {
    const char* name;
    std::function<void(SmallWin&)> change;  // applied to a solved board
    bool solved;
};

// Paints board cell k in an attribute (a character's block, or the hole's blanks).
void put(SmallWin& t, int k, int attribute, const char* glyph = "\xDB") {
    t.console->setColors(attribute % 16 + (attribute & 128 ? 16 : 0), attribute / 16 % 8);
    t.game->paintSquare(SMALL.cellRow(k), SMALL.cellCol(k), glyph);
}

struct SmallWinOfBoard : SmallWin, ::testing::WithParamInterface<BoardCase> {
    void drawSolvedBoard() {
        preparePlayPage();
        for (int k = 1; k <= 9; ++k) {
            game->targetColors[k] = PICTURE[static_cast<std::size_t>(k - 1)];
            put(*this, k, k == 9 ? 0 : PICTURE[static_cast<std::size_t>(k - 1)], k == 9 ? " " : "\xDB");
        }
        console->setColors(2, 0);
    }
};

TEST_P(SmallWinOfBoard, ComparesTheColoursOfTheNineCellsWithTheHoleInCell9) {
    const BoardCase& c = GetParam();
    drawSolvedBoard();
    c.change(*this);
    if (c.solved) {
        EXPECT_THROW(game->testForWin(), fake::KeysExhausted) << c.name;  // waits for the choice
        EXPECT_EQ(tonesFrom(0).size(), 78u + 3u) << c.name;
    } else {
        EXPECT_NO_THROW(game->testForWin()) << c.name;
        EXPECT_TRUE(fp.audio.tones.empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SmallWinOfBoard,
    ::testing::Values(BoardCase{"solved", [](SmallWin&) {}, true},
                      BoardCase{"cell 9 holds a square", [](SmallWin& t) { put(t, 9, 5); }, false},
                      BoardCase{"cell 9 holds the target colour", [](SmallWin& t) { put(t, 9, 11); }, false},
                      BoardCase{"first square off", [](SmallWin& t) { put(t, 1, 12); }, false},
                      BoardCase{"last square off", [](SmallWin& t) { put(t, 8, 1); }, false},
                      BoardCase{"a square blinks", [](SmallWin& t) { put(t, 4, 128 + PICTURE[3]); }, false},
                      BoardCase{"the hole in cell 5", [](SmallWin& t) { put(t, 5, 0, " "); }, false},
                      BoardCase{"other characters",
                                [](SmallWin& t) {
                                    for (int k = 1; k <= 8; ++k) put(t, k, PICTURE[k - 1], "A");
                                },
                                true},
                      BoardCase{"the hole drawn as blocks", [](SmallWin& t) { put(t, 9, 0); }, true}),
    [](const ::testing::TestParamInfo<BoardCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += *p == ' ' ? '_' : *p;
        return n;
    });

// --- the whole end sequence -----------------------------------------------------------

TEST_F(SmallWin, SolvingMoveRunsTheShorterCelebration) {
    solvedGame(20);
    ASSERT_EQ(run(), "keys");
    const Micros solved = 20 * SECOND;

    // 39 one-tick tones up from 360 Hz to 1500 Hz, 39 down again, back to back.
    const std::vector<fake::ToneEvent> tones = tonesFrom(solved);
    ASSERT_EQ(tones.size(), 78u + 3u);
    // Three passes of blinking squares, each ended by 2500 Hz for 4 ticks.
    expectCelebrationTones(tones, solved, 39, 30, 3);
    const Micros flashStart = tones[80].t0;

    // The blinking picture fills all nine blocks, cell 9 in the picture's colour.
    const std::vector<con::Frame> blinking = blinkingFrames(display, tones[77].t0, flashStart);
    for (const con::Frame& f : blinking) {
        for (int row = 7; row <= 15; ++row)
            for (int col = 17; col <= 25; ++col) {
                const int k = 3 * ((row - 7) / 3) + (col - 17) / 3 + 1;
                EXPECT_EQ(f.at(row, col).ch, FULL_BLOCK) << row << "," << col;
                EXPECT_EQ(f.at(row, col).attr, 128 + PICTURE[static_cast<std::size_t>(k - 1)])
                    << row << "," << col;
            }
    }
    EXPECT_GT(blinking.size(), 0u);

    // Four cycles of red, green, brown and blue, a third of a second each: the
    // first page is selected twice and the last gives way at once, so 15 changes
    // are seen, never more than three in a second.
    const auto [flashes, i] = colourPages(display, flashStart);
    ASSERT_EQ(flashes.size(), 15u);
    for (std::size_t n = 0; n < flashes.size(); ++n)
        EXPECT_EQ(flashes[n].second, COLOUR_PAGE_ORDER[n % 4]) << n;
    ASSERT_LT(i, display.shown.size());
    EXPECT_EQ(display.shown[i].first, flashStart + 16 * puzzle::PAUSE_300);
    EXPECT_EQ(fake::mostInOneSecond(fake::pageChanges(display.shown, solved)), 3);

    // About ten seconds from the solving move to the verdict.
    const double seconds = static_cast<double>(display.shown[i].first - solved) / 1e6;
    EXPECT_GT(seconds, 9.5);
    EXPECT_LT(seconds, 11.0);

    // The verdict: both records beaten, nothing saved before the choice.
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 6, 8, 24), "  YOU HOLD TWO RECORDS  ");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 23, 8, 25), "RETURN key to PLAY AGAIN ");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_9999);
}

TEST_F(SmallWin, ReturnSavesTheSmallRecordsAndStartsBrenquoAgain) {
    solvedGame(20);
    fp.keys.enter(5 * SECOND);
    ASSERT_EQ(run(), "brenquo");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_1);
    EXPECT_EQ(dir.read("smlclock.dat"), "00:20");
    EXPECT_FALSE(dir.exists("bigmove.dat"));
    EXPECT_FALSE(dir.exists("bigclock.dat"));
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"brenquo"});
}

TEST_F(SmallWin, EscSavesTheSmallRecordsAndStartsTheMenu) {
    solvedGame(20);
    fp.keys.esc(5 * SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_1);
    EXPECT_EQ(dir.read("smlclock.dat"), "00:20");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 10, 15, 11), "Please Wait");
}

}  // namespace
}  // namespace smallpuzzle::testing
