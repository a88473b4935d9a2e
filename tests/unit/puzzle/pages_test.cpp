// The prepared pages: the help text and the colour pages built at start-up, and
// the help and picture pages shown on F1 and F2 in a running game.
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/puzzle_fixture.h"
#include "tests/support/small_fixture.h"

namespace puzzle::testing {
namespace {

using fake::MS;
using fake::SECOND;

const std::vector<std::string> HELP_TEXT = {
    "Use the F2 key to view the finished",
    "puzzle and then arrange the colored",
    "squares to match that puzzle, with as",
    "few moves as possible.",
    "",
    "Use the arrow keys on the Num Key Pad",
    "to move the colored squares.",
    "",
    "The lowest number of moves will be",
    "recorded and shown in the box at the",
    "left middle part of the screen.",
    "The fastest time the puzzle was solved",
    "is shown in the box below this box.",
    "The box at the bottom center of the",
    "screen shows you the total number of",
    "moves that you have made.",
    "",
    "When you have solved the puzzle",
    "correctly the computer will notify you",
    "with a little celebrating and a",
    "message.",
    "",
    "Press the F1 key to begin ",
};

std::string padded(const std::string& s) {
    return s + std::string(40 - s.size(), ' ');
}

std::string frameRow(const con::Frame& f, int row) {
    std::string s;
    for (int col = 1; col <= 40; ++col) s += static_cast<char>(f.at(row, col).ch);
    return s;
}

bool showsHelp(const con::Frame& f) {
    return frameRow(f, 1) == padded(HELP_TEXT[0]);
}
bool showsPicture(const con::Frame& f) {
    return frameRow(f, 20).substr(28, 11) == "F2 = RETURN";
}

// A picture with its hole moved to cell 13, the middle of the board.
std::string middleHolePatterns() {
    std::vector<int> picture;
    for (int k = 1; k <= 25; ++k) picture.push_back(k % 2 ? 1 : 4);
    std::vector<int> start = picture;
    start[12] = HOLE_MARK;
    return patternFile({recordOfColors(picture), recordOfColors(start)});
}

fake::Micros ticks(int n) {
    return std::llround(n * 1e6 / con::TICKS_PER_SECOND);
}

struct PagesTest : PuzzleFixture {
    std::string pageRow(int page, int row) {
        std::string s;
        for (int col = 1; col <= 40; ++col) s += static_cast<char>(ch(page, row, col));
        return s;
    }
    // The last frame before the first one that `shows`, or null when none does.
    const con::Frame* frameBefore(bool (*shows)(const con::Frame&)) {
        const auto& h = fp.display.history;
        for (std::size_t i = 1; i < h.size(); ++i)
            if (shows(h[i])) return &h[i - 1];
        return nullptr;
    }
};

TEST_F(PagesTest, BuildWritesHelpAndColorPagesBehindPageZero) {
    console->setTextMode40();
    console->setCursor(12, 14);
    console->printLine("Please Wait!");
    game->buildHelpPages();

    for (int row = 1; row <= 25; ++row) {
        const std::string text = row <= 23 ? HELP_TEXT[static_cast<std::size_t>(row - 1)] : "";
        EXPECT_EQ(pageRow(HELP_PAGE, row), padded(text)) << "row " << row;
        for (int col = 1; col <= 40; ++col) ASSERT_EQ(attr(HELP_PAGE, row, col), 2) << row << "," << col;
    }
    struct Solid {
        int page, attribute;
    };
    for (const Solid& s : {Solid{2, 64}, Solid{3, 32}, Solid{4, 96}, Solid{5, 16}})
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 40; ++col) {
                ASSERT_EQ(ch(s.page, row, col), ' ') << s.page << ":" << row << "," << col;
                ASSERT_EQ(attr(s.page, row, col), s.attribute) << s.page << ":" << row << "," << col;
            }

    EXPECT_EQ(pageRow(PLAY_PAGE, 12).substr(13, 12), "Please Wait!");
    EXPECT_EQ(screen().activePage(), 5);
    EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    EXPECT_EQ(screen().foreground(), 0);
    EXPECT_EQ(screen().background(), 1);
    console->selectPages(HELP_PAGE, PLAY_PAGE);
    EXPECT_EQ(console->cursorRow(), 24);
    EXPECT_EQ(console->cursorCol(), 1);
}

// F1, keys that only ring the bell, F1: the playing screen comes back exactly as
// it was, clock included, and the loop's 2500 Hz tone follows.
TEST_F(PagesTest, HelpClosesOnlyOnF1) {
    writePatterns(middleHolePatterns());
    fp.display.keepHistory = true;
    fp.keys.fn(1, 5 * SECOND);
    fp.keys.esc(2 * SECOND);
    fp.keys.typeChar('x', 2 * SECOND);
    fp.keys.up(2 * SECOND);
    fp.keys.fn(3, 2 * SECOND);
    fp.keys.enter(2 * SECOND);
    fp.keys.fn(1, 100 * SECOND);
    fp.keys.tail = 300 * MS;
    ASSERT_EQ(run(), "keys");

    const con::Frame* before = frameBefore(showsHelp);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(frameRow(*before, 12).substr(32, 5), "00:05");
    EXPECT_TRUE(fp.display.last == *before);

    // The help page shows the cursor after its last line.
    for (const con::Frame& f : fp.display.history)
        if (showsHelp(f)) {
            EXPECT_TRUE(f.cursorVisible);
            EXPECT_EQ(f.cursorRow, 23);
            EXPECT_EQ(f.cursorCol, 29);
        }
    EXPECT_EQ(screen().cursorStartLine(), 2);
    EXPECT_EQ(screen().cursorEndLine(), 10);

    EXPECT_EQ(fp.audio.bellCount(), 5);
    const fake::ToneEvent& last = fp.audio.tones.back();
    EXPECT_FALSE(last.bell);
    EXPECT_EQ(last.hz, 2500);
    EXPECT_EQ(last.t1 - last.t0, ticks(3));
    EXPECT_EQ(last.t0, 115 * SECOND);

    // The hole is still found from the cursor: a move works afterwards.
    EXPECT_EQ(console->cursorRow(), 11);
    EXPECT_EQ(console->cursorCol(), 22);
    EXPECT_FALSE(screen().cursorVisible());
}

// F2, F1 (only the bell; no help page), Esc (the bell), F2: back to the playing
// screen with the cursor marking the hole and no tone from the main loop.
TEST_F(PagesTest, PictureClosesOnlyOnF2) {
    writePatterns(middleHolePatterns());
    fp.display.keepHistory = true;
    fp.keys.fn(2, 5 * SECOND);
    fp.keys.fn(1, 2 * SECOND);
    fp.keys.esc(2 * SECOND);
    fp.keys.fn(2, 50 * SECOND);
    fp.keys.tail = 300 * MS;
    ASSERT_EQ(run(), "keys");

    const con::Frame* before = frameBefore(showsPicture);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(fp.display.last == *before);
    EXPECT_EQ(frameRow(fp.display.last, 12).substr(32, 5), "00:05");
    for (const con::Frame& f : fp.display.history) EXPECT_FALSE(showsHelp(f));

    EXPECT_EQ(fp.audio.bellCount(), 2);
    for (const fake::ToneEvent& t : fp.audio.nonBells()) EXPECT_LT(t.t0, 5 * SECOND) << t.hz;

    EXPECT_EQ(screen().activePage(), PLAY_PAGE);
    EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    EXPECT_EQ(console->cursorRow(), 11);
    EXPECT_EQ(console->cursorCol(), 22);
    EXPECT_EQ(ch(PLAY_PAGE, 11, 21), FULL_BLOCK);
    EXPECT_EQ(attr(PLAY_PAGE, 11, 21), 0);
}

// What the main loop goes on with after the help page.
TEST_F(PagesTest, HelpHandsBackThePlayingPage) {
    console->setTextMode40();
    game->buildHelpPages();
    console->assignFunctionKey(1, KEY_HELP);
    console->selectPages(PLAY_PAGE, PLAY_PAGE);
    console->setColors(14, 0);
    console->clearPage();
    console->setCursor(9, 18);
    fp.keys.typeChar('a', SECOND);
    fp.keys.fn(1, SECOND);
    game->showHelp();

    EXPECT_EQ(screen().activePage(), PLAY_PAGE);
    EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    EXPECT_EQ(console->cursorRow(), 9);
    EXPECT_EQ(console->cursorCol(), 18);
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(screen().foreground(), 2);
    EXPECT_EQ(screen().background(), 0);
    EXPECT_EQ(fp.audio.bellCount(), 1);
}

// The F1 that ends a time-out opens the help page; the F1 that closes it is then
// handed on to the loop's tone for one-character keys.
TEST_F(PagesTest, HelpAfterTimeOut) {
    writePatterns(middleHolePatterns());
    fp.display.keepHistory = true;
    fp.keys.fn(9, 3 * SECOND);
    fp.keys.fn(1, 10 * SECOND);
    fp.keys.fn(1, 10 * SECOND);
    fp.keys.tail = 300 * MS;
    ASSERT_EQ(run(), "keys");
    ASSERT_NE(frameBefore(showsHelp), nullptr);
    EXPECT_EQ(frameRow(fp.display.last, 12).substr(32, 5), "00:03");
    EXPECT_EQ(fp.audio.bellCount(), 0);
    const fake::ToneEvent& last = fp.audio.tones.back();
    EXPECT_EQ(last.hz, 2500);
    EXPECT_EQ(last.t0, 23 * SECOND);
}

}  // namespace
}  // namespace puzzle::testing

namespace puzzle::testing {
namespace {

// F2 typed ahead, before the main loop has polled once, still hands the board
// back with the cursor on the hole: the next arrow moves the square below it.
TEST_F(PagesTest, PictureTypedAheadKeepsTheHole) {
    writePatterns(middleHolePatterns());
    fp.keys.fn(2);
    fp.keys.fn(2);
    fp.keys.up();
    fp.keys.tail = 300 * MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(game->moveCount, 1);
    EXPECT_EQ(attr(PLAY_PAGE, 13, 21), 0) << "the hole moved down one cell";
    EXPECT_EQ(attr(PLAY_PAGE, 11, 21), 4) << "the square from below (cell 18) took its place";
    int holes = 0;
    for (int k = 1; k <= 25; ++k) holes += attr(PLAY_PAGE, cellRow(k), cellCol(k)) == 0;
    EXPECT_EQ(holes, 1);
}

}  // namespace
}  // namespace puzzle::testing

// --- the small puzzle ------------------------------------------------------------

namespace smallpuzzle::testing {
namespace {

using fake::SECOND;

struct SmallPages : SmallFixture {
    void patterns() { writeSmallPatterns(patternFile({recordOfColors(PICTURE), lettersWithHole(5)})); }
};

TEST_F(SmallPages, HelpPageInTheLargePuzzlesPlacesAndColors) {
    patterns();
    fp.keys.fn(1, SECOND);
    fp.keys.typeChar('x', SECOND);  // only F1 closes the help page
    EXPECT_EQ(run(), "keys");
    ASSERT_EQ(screen().visiblePage(), puzzle::HELP_PAGE);
    const auto& lines = SMALL.helpLines;
    ASSERT_EQ(lines.size(), 23u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(cellsText(screen(), puzzle::HELP_PAGE, row, 1, 40),
                  std::string(lines[i]) + std::string(40 - lines[i].size(), ' '))
            << row;
        EXPECT_EQ(attr(puzzle::HELP_PAGE, row, 1), 2) << row;
    }
    EXPECT_EQ(lines.back(), "Press the F1 key to begin ");
    EXPECT_NE(std::string(lines[0]).find("F2"), std::string::npos);
    EXPECT_TRUE(screen().cursorVisible());
    EXPECT_EQ(screen().cursorRow(), 23);
    EXPECT_EQ(screen().cursorCol(), 29);
}

}  // namespace
}  // namespace smallpuzzle::testing
