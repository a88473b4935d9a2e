// vorlith's playing screen in a real terminal, from a known pattern fixture: every
// cell of the page with its colours, the moves of the arrow keys and their count,
// and the clock, at 40 and 80 columns and with row 25 cut off; brenquo's screen,
// moves and refusals at 80 and 40 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/smallgame.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::Colors;
using fixtures::Span;

struct Size {
    int rows, cols;
};
std::string sizeName(const Size& s) {
    return std::to_string(s.cols) + "x" + std::to_string(s.rows);
}

using fixtures::Board;

using fixtures::playingScreen;

bool isClockText(const std::string& t) {
    return t.size() == 5 && t[2] == ':' && std::isdigit(static_cast<unsigned char>(t[0])) &&
           std::isdigit(static_cast<unsigned char>(t[1])) && std::isdigit(static_cast<unsigned char>(t[3])) &&
           std::isdigit(static_cast<unsigned char>(t[4]));
}

struct Puzzle {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Puzzle(Size size) : session(prepare(dir, size)) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, Size size) {
        fixtures::layOut(dir);
        return {.argv = {"./vorlith"}, .workdir = dir.path(), .rows = size.rows, .cols = size.cols};
    }

    int lastRow() const { return std::min(session.rows(), 25); }

    // The screen is complete once the main loop runs: its first idle pass shows the clock.
    bool playing() {
        return session.waitFor([&] { return isClockText(session.pageText(12, 33, 5)); });
    }
    std::string mismatches(const Board& board, const std::string& count) const {
        return fixtures::pageMismatches(session, playingScreen(board, count), lastRow());
    }
};

const Size SIZES[] = {{25, 80}, {25, 40}, {24, 80}};

class PlayingScreen : public testing::TestWithParam<Size> {};

TEST_P(PlayingScreen, ShowsTheWholePageInItsColorsWithTheStartArrangement) {
    Puzzle p(GetParam());
    ASSERT_TRUE(p.playing()) << p.session.dump();
    EXPECT_EQ(p.mismatches(Board{}, "   0"), "") << p.session.dump();
    EXPECT_FALSE(p.session.cursorVisible());
    EXPECT_TRUE(p.session.altScreen());
    if (p.session.rows() == 24) {
        // Row 24 is the last one shown; the legend's "RECORDS" there is not scrolled away.
        EXPECT_EQ(p.session.pageText(24, 7, 7), "RECORDS");
    }
}

// With 80 columns or more every cell is two terminal columns wide.
class WideCells : public testing::TestWithParam<Size> {};

TEST_P(WideCells, SquaresFillBothColumnsOfTheirCell) {
    Puzzle p(GetParam());
    ASSERT_TRUE(p.playing()) << p.session.dump();
    for (int k = 1; k <= 25; ++k) {
        if (k == fixtures::START_HOLE) continue;
        const int row = fixtures::cellRow(k), second = 2 * fixtures::cellCol(k);
        EXPECT_EQ(fixtures::solidColorAt(p.session, row, second), fixtures::START[k - 1]) << "cell " << k;
    }
}

struct MoveCase {
    const char* name;
    Size size;
    bool applicationArrows;  // ESC O A ... as the keypad sends them in application mode
};

class Moves : public testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ArrowsSlideSquaresAndCountAndARefusedMoveDoesNotCount) {
    const MoveCase& c = GetParam();
    Puzzle p(c.size);
    ASSERT_TRUE(p.playing()) << p.session.dump();

    const auto key = [&](const std::string& direction) {
        if (direction == "up") return c.applicationArrows ? keys::APP_UP : keys::UP;
        if (direction == "down") return c.applicationArrows ? keys::APP_DOWN : keys::DOWN;
        if (direction == "left") return c.applicationArrows ? keys::APP_LEFT : keys::LEFT;
        return c.applicationArrows ? keys::APP_RIGHT : keys::RIGHT;
    };
    // From the middle: two squares slide down, the third down arrow finds the hole
    // in the top row and is refused, then moves the other ways. Each step names the
    // count the move box shows after it.
    struct Step {
        const char* direction;
        const char* count;
    };
    const Step steps[] = {
        {"down", "   1"}, {"down", "   2"},  {"down", "   2"},  {"left", "   3"},
        {"up", "   4"},   {"right", "   5"}, {"right", "   6"},
    };
    Board board;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.direction) + " to count" + step.count);
        board.slide(step.direction);
        p.session.send(key(step.direction));
        // A refused move changes nothing, so its step is only confirmed by the next one.
        const bool shown = p.session.waitFor([&] { return p.mismatches(board, step.count).empty(); });
        ASSERT_TRUE(shown) << p.mismatches(board, step.count) << p.session.dump();
        EXPECT_FALSE(p.session.cursorVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayingScreen, testing::ValuesIn(SIZES),
                         [](const auto& info) { return sizeName(info.param); });
INSTANTIATE_TEST_SUITE_P(Sizes, WideCells, testing::Values(Size{25, 80}, Size{24, 80}),
                         [](const auto& info) { return sizeName(info.param); });
INSTANTIATE_TEST_SUITE_P(Keys, Moves,
                         testing::Values(MoveCase{"ArrowsAt80x25", {25, 80}, false},
                                         MoveCase{"KeypadArrowsAt40x25", {25, 40}, true},
                                         MoveCase{"ArrowsAt80x24", {24, 80}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Replays what the program wrote and tells whether the page ever showed a text at a
// place: a waiting test may see only the last of several quick screens.
bool everShown(const e2e::Session& s, int row, int col, const std::string& text,
               e2e::Clock::time_point* when) {
    e2e::VtScreen replay(s.rows(), s.cols());
    const auto column = [&](int c) { return s.cols() >= 80 ? 2 * c - 1 : c; };
    for (const e2e::OutputChunk& chunk : s.output()) {
        replay.feed(chunk.bytes);
        std::string shown;
        for (int c = col; c < col + static_cast<int>(text.size()); ++c) shown += replay.text(row, column(c));
        if (shown == text) {
            if (when) *when = chunk.at;
            return true;
        }
    }
    return false;
}

TEST(Clock, StartsAtZeroAndCountsTheSeconds) {
    Puzzle p({25, 80});
    ASSERT_TRUE(p.session.waitForPageText(12, 33, "00:01", 5s)) << p.session.dump();
    e2e::Clock::time_point zero{}, one{};
    ASSERT_TRUE(everShown(p.session, 12, 33, "00:00", &zero)) << "the clock begins at 00:00";
    ASSERT_TRUE(everShown(p.session, 12, 33, "00:01", &one));
    EXPECT_LT(zero, one);
    EXPECT_EQ(p.session.pageFg(12, 33), 14);
    // And on: the next second follows.
    EXPECT_TRUE(p.session.waitForPageText(12, 33, "00:02", 5s)) << p.session.dump();
    // The clock ticking does not disturb the board.
    EXPECT_EQ(p.mismatches(Board{}, "   0"), "") << p.session.dump();
}

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {
namespace small {

using namespace smallgame;

class SmallScreen : public testing::TestWithParam<int> {};

TEST_P(SmallScreen, EveryCellInItsColorsThenMovesAndRefusals) {
    Small p(GetParam());
    auto& s = p.session;
    ASSERT_TRUE(p.playing()) << s.dump();
    SmallBoard board;
    ASSERT_TRUE(p.shows(board, "   0")) << p.mismatches(board, "   0") << s.dump();
    EXPECT_FALSE(s.cursorVisible());
    if (s.cols() >= 80) {
        // Each page cell is two terminal columns: a square's block fills both.
        const int row = smallCellRow(1), second = 2 * (smallCellCol(1) + 2);
        EXPECT_EQ(fixtures::solidColorAt(s, row, second), fixtures::SMALL_START[0]);
    }

    // From the middle: up twice (the second finds the hole in the bottom row and
    // is refused), then left twice (refused likewise), down and right. A refused
    // move changes nothing, so each is confirmed by the move after it.
    struct Step {
        const char* direction;
        std::string key;
        const char* count;
    };
    const Step steps[] = {{"up", keys::UP, "   1"},         {"up", keys::UP, "   1"},
                          {"left", keys::LEFT, "   2"},     {"left", keys::LEFT, "   2"},
                          {"down", keys::APP_DOWN, "   3"}, {"right", keys::APP_RIGHT, "   4"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.direction) + " to count" + step.count);
        board.slide(step.direction);
        s.send(step.key);
        ASSERT_TRUE(p.shows(board, step.count)) << p.mismatches(board, step.count) << s.dump();
    }
    p.expectLargeRecordsUntouched();
}

INSTANTIATE_TEST_SUITE_P(Widths, SmallScreen, testing::Values(80, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

}  // namespace small
}  // namespace
