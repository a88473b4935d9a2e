// Presses on the playing page away from the squares: the legends as buttons for
// their keys, the help and picture pages closed by a press anywhere, the time-out
// ended by one, swipes anywhere as arrows, and every other press refused.
#include <string>
#include <vector>

#include "tests/support/board_helpers.h"
#include "tests/unit/pointer/presshelpers.h"

namespace puzzle::testing {
namespace {

using fake::MS;
using fake::SECOND;
using pointer::testing::findText;
using pointer::testing::Found;

struct PlayButtonsTest : BoardFixture {
    PlayButtonsTest() {
        writePatterns(patternFile({standardPicture(), standardStart()}));
        fp.display.keepHistory = true;
    }
    // Where a legend stands on the playing page of a board built as the game builds
    // it: below the board ("RECORDS" is also the title box's).
    Found onPlayPage(const std::string& text) {
        constructBoard();
        const Found f = findText(screen(), PLAY_PAGE, text, 17);
        reset();
        fp.audio.tones.clear();
        return f;
    }
    // The tones after the one of board construction.
    std::vector<std::string> loopTones() {
        std::vector<std::string> all = toneList(fp.audio);
        if (all.empty() || all.front() != "5000/4") return all;
        return std::vector<std::string>(all.begin() + 1, all.end());
    }
    // Whether a frame shown had text (UTF-8) at row, col.
    bool shown(int row, int col, const std::string& text) const {
        const std::string bytes = con::cp437(text);
        for (const con::Frame& f : fp.display.history) {
            std::string s;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                s += static_cast<char>(f.at(row, col + static_cast<int>(i)).ch);
            if (s == bytes) return true;
        }
        return false;
    }
};

struct LegendCase {
    const char* name;
    std::string text;                // as the player reads it
    bool pressAgain;                 // a second press anywhere, for what waits for one
    std::string program;             // how the run ends (Esc is typed last)
    std::vector<std::string> tones;  // after board construction
};
void PrintTo(const LegendCase& c, std::ostream* os) {
    *os << c.name;
}

struct LegendPress : PlayButtonsTest, ::testing::WithParamInterface<LegendCase> {};

TEST_P(LegendPress, EveryCellOfTheLegendActsAsItsKey) {
    const LegendCase& c = GetParam();
    const Found legend = onPlayPage(c.text);
    ASSERT_GT(legend.length, 0);
    for (int col = legend.col; col < legend.col + legend.length; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        fp.display.history.clear();
        fp.keys.press(legend.row, col, 500 * MS);
        if (c.pressAgain) fp.keys.press(25 - legend.row, 41 - col, 500 * MS);
        fp.keys.esc(500 * MS);
        ASSERT_EQ(run(), c.program);
        EXPECT_EQ(loopTones(), c.tones);
        EXPECT_EQ(game->moveCount, 0);
        if (c.text == "F1 = HELP") {
            EXPECT_TRUE(shown(23, 1, "Press the F1 key to begin"));
        } else if (c.text == "F2 = PEEK") {
            EXPECT_TRUE(shown(20, 29, "F2 = RETURN"));
        } else if (c.text == "F9 = TIME-OUT") {
            EXPECT_EQ(attr(PLAY_PAGE, 12, 33), 14) << "the clock goes on";
        } else if (c.text == "F10 = RESET" || c.text == "RECORDS") {
            EXPECT_EQ(dir.read("bigclock.dat"), "59:59");
        }
        reset();
        fp.audio.tones.clear();
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Legends, LegendPress,
    ::testing::Values(
        // Closed by a press anywhere: no bell; the short tone F1 is followed by in the loop.
        LegendCase{"Help", "F1 = HELP", true, "zembrak", {"2500/3"}},
        LegendCase{"Peek", "F2 = PEEK", true, "zembrak", {}},
        // Ended by a press, which does nothing more: the time-out's tone alone.
        LegendCase{"TimeOut", "F9 = TIME-OUT", true, "zembrak", {"500/5"}},
        LegendCase{"ResetFirstRow", "F10 = RESET", false, "zembrak", {"5000/3", "5000/3"}},
        LegendCase{"ResetSecondRow", "RECORDS", false, "zembrak", {"5000/3", "5000/3"}},
        // Leaves at once: the Esc typed after it is never read.
        LegendCase{"Menu", "Esc = MENU", false, "zembrak", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A press made while "Please Wait!" shows lands where the legends will be drawn;
// the player never saw them, so it is dropped: nothing is reset, no tone, and
// the keys typed with it are kept (Esc leaves as usual).
TEST_F(PlayButtonsTest, PressesMadeBeforeThePlayingScreenIsCompleteAreDropped) {
    for (const char* text : {"F10 = RESET", "RECORDS", "F1 = HELP", "Esc = MENU"}) {
        SCOPED_TRACE(text);
        const Found legend = onPlayPage(text);
        ASSERT_GT(legend.length, 0);
        const std::string clock = dir.read("bigclock.dat");
        fp.display.history.clear();
        fp.keys.press(legend.row, legend.col);  // at once: during start-up
        fp.keys.esc(500 * MS);
        ASSERT_EQ(run(), "zembrak");
        EXPECT_EQ(loopTones(), std::vector<std::string>{});
        EXPECT_EQ(dir.read("bigclock.dat"), clock) << "the records were reset";
        EXPECT_FALSE(shown(23, 1, "Press the F1 key to begin"));
        reset();
        fp.audio.tones.clear();
    }
}

// The cells just left and right of every legend, the records boxes, the miniature
// and the page's corners are no buttons: a refused move's tone, nothing else.
TEST_F(PlayButtonsTest, PressesBesideTheLegendsAndOffTheBoardAreRefused) {
    std::vector<std::pair<int, int>> cells = {{1, 1},  {1, 40}, {25, 1}, {25, 40},
                                              {11, 4}, {16, 4}, {3, 35}, {22, 21}};
    for (const char* text :
         {"F1 = HELP", "F2 = PEEK", "F9 = TIME-OUT", "F10 = RESET", "RECORDS", "Esc = MENU"}) {
        const Found f = onPlayPage(text);
        if (f.col > 1) cells.emplace_back(f.row, f.col - 1);
        if (f.col + f.length <= 40) cells.emplace_back(f.row, f.col + f.length);
    }
    for (const auto& [row, col] : cells) fp.keys.press(row, col, 300 * MS);
    fp.keys.esc(300 * MS);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(loopTones(), std::vector<std::string>(cells.size(), "2500/3"));
    EXPECT_EQ(game->moveCount, 0);
    EXPECT_FALSE(shown(23, 1, "Press the F1 key to begin"));
}

// The standard board has its hole in cell 13, at row 11, column 21. A swipe is
// its arrow wherever it begins: a thumb on a phone need not aim at the board.
TEST_F(PlayButtonsTest, ASwipeAnywhereIsItsArrow) {
    fp.keys.swipe(11, 23, con::SCAN_LEFT, 300 * MS);   // on the square right of the hole
    fp.keys.swipe(6, 16, con::SCAN_RIGHT, 300 * MS);   // on the frame's corner
    fp.keys.swipe(5, 15, con::SCAN_UP, 300 * MS);      // on the block border
    fp.keys.swipe(19, 3, con::SCAN_DOWN, 300 * MS);    // on a legend: no button for a swipe
    fp.keys.swipe(1, 1, con::SCAN_DOWN, 300 * MS);     // on the black of the page's corner
    fp.keys.swipe(25, 40, con::SCAN_RIGHT, 300 * MS);  // and the other corner
    fp.keys.esc(300 * MS);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(loopTones(), std::vector<std::string>(6, "50/2"));
    EXPECT_EQ(game->moveCount, 6);
    EXPECT_FALSE(shown(23, 1, "Press the F1 key to begin"));
    EXPECT_FALSE(shown(1, 1, "Use the F2 key to view the finished")) << "the help legend's key was taken";
}

// The pages wait for their own key, or a press anywhere; other keys ring the bell.
TEST_F(PlayButtonsTest, HelpAndPictureCloseOnAPressAnywhere) {
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 1}, {12, 20}, {25, 40}, {23, 28}}) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
        fp.keys.fn(1, 300 * MS);
        fp.keys.typeChar('x', 300 * MS);
        fp.keys.press(row, col, 300 * MS);
        fp.keys.fn(2, 300 * MS);
        fp.keys.typeChar('x', 300 * MS);
        fp.keys.swipe(row, col, con::SCAN_UP, 300 * MS);
        fp.keys.esc(300 * MS);
        ASSERT_EQ(run(), "zembrak");
        EXPECT_EQ(loopTones(), (std::vector<std::string>{"bell", "2500/3", "bell"}));
        EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
        EXPECT_EQ(game->moveCount, 0);
        reset();
        fp.audio.tones.clear();
    }
}

// The press that ends a time-out is not made on the board, even on a square.
TEST_F(PlayButtonsTest, APressEndsATimeOutAndDoesNothingMore) {
    fp.keys.fn(9, 300 * MS);
    fp.keys.press(11, 23, 5 * SECOND);
    fp.keys.press(11, 23, 300 * MS);
    fp.keys.esc(300 * MS);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(loopTones(), (std::vector<std::string>{"500/5", "50/2"}));
    EXPECT_EQ(game->moveCount, 1) << "only the second press moves";
    EXPECT_EQ(attr(PLAY_PAGE, 12, 33), 14);
}

}  // namespace
}  // namespace puzzle::testing
