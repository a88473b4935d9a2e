// The page in the middle of a terminal larger than it, on every page the programs
// show: a resize re-centres it and draws it whole without a key, and the menu hands
// over to the game at the same place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

struct Text {
    int row, col;  // on the page
    const char* text;
};

struct PageCase {
    const char* name;
    const char* program;
    std::vector<std::string> keys;  // typed one after the other, each once the one before took
    std::vector<Text> texts;        // what the page shows once it is up
    bool oneMoveFromSolved = false;
    bool driveNotReady = false;  // writing the moves record finds no medium
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

const PageCase PAGES[] = {
    {"Menu", "zembrak", {}, {{2, 14, "TESSELMORAVINE"}, {10, 13, "1..SMALL PUZZLE"}, {18, 5, "SELECT :"}}},
    {"Playing", "vorlith", {}, {{19, 2, "F1 = HELP"}, {23, 29, "Esc = MENU"}, {24, 7, "RECORDS"}}},
    {"Help", "vorlith", {keys::F(1)}, {{1, 1, "Use the F2 key to view the finished"}}},
    {"Picture", "vorlith", {keys::F(2)}, {{20, 29, "F2 = RETURN"}}},
    {"Verdict",
     "vorlith",
     {keys::UP, keys::RIGHT, keys::LEFT, keys::LEFT},
     {{22, 15, "Esc for MENU"}, {23, 8, "RETURN key to PLAY AGAIN"}},
     true},
    // Start-up finds the moves record's drive not ready.
    {"DiskPrompt", "vorlith", {}, {{1, 26, "DISK NOT READY"}, {4, 29, "RETURN key"}}, false, true},
};

struct Shown {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Shown(const PageCase& c) : session(prepare(dir, c)) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, const PageCase& c) {
        fixtures::Game game;
        if (c.oneMoveFromSolved) game.start = fixtures::ONE_MOVE_FROM_SOLVED;
        fixtures::layOut(dir, game);
        e2e::Options o{.argv = {std::string("./") + c.program}, .workdir = dir.path(), .centred = true};
        // The winning move's celebration passes on the fast clock.
        if (c.oneMoveFromSolved) o.env = fastclock::fast();
        if (c.driveNotReady)
            o.env = {{"LD_PRELOAD", FAULTINJECT_LIB},
                     {"FAULT_PATH", "bigmove.dat"},
                     {"FAULT_OP", "openw"},
                     {"FAULT_ERRNO", "ENOMEDIUM"}};
        return o;
    }

    bool shows(const std::vector<Text>& texts, std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT) {
        return session.waitFor(
            [&] {
                for (const Text& t : texts)
                    if (!session.pageText(t.row, t.col, 40).starts_with(t.text)) return false;
                return true;
            },
            timeout);
    }

    // Around the page: blanks on black.
    std::string margin() const {
        const auto& s = session;
        const int pageCols = s.cols() >= 80 ? 80 : 40;
        for (int row = 1; row <= s.rows(); ++row)
            for (int col = 1; col <= s.cols(); ++col) {
                const bool onPage = row > s.pageTop() && row <= s.pageTop() + 25 && col > s.pageLeft() &&
                                    col <= s.pageLeft() + pageCols;
                if (!onPage && (s.text(row, col) != " " || s.bgCga(row, col) != 0))
                    return "margin at " + std::to_string(row) + "," + std::to_string(col) + ": \"" +
                           s.text(row, col) + "\"";
            }
        return {};
    }
};

class EveryPage : public testing::TestWithParam<PageCase> {};

TEST_P(EveryPage, ResizesReCentreItWholeWithoutAKey) {
    const PageCase& c = GetParam();
    Shown run(c);
    auto& s = run.session;
    ASSERT_TRUE(run.shows({{1, 1, ""}})) << s.dump();
    // Keys go to the playing screen once it is up.
    if (!c.keys.empty()) {
        ASSERT_TRUE(s.waitForPageText(23, 29, "Esc = MENU")) << s.dump();
    }
    for (const std::string& k : c.keys) {
        const std::size_t before = s.outputBytes();
        s.send(k);
        // The next key once this one has been answered on screen.
        ASSERT_TRUE(s.waitFor([&] { return s.outputBytes() > before; })) << s.dump();
    }
    ASSERT_TRUE(run.shows(c.texts, c.oneMoveFromSolved ? 60s : e2e::DEFAULT_TIMEOUT)) << s.dump();
    const bool cursor = s.cursorVisible();
    const int wantRow = s.pageCursorRow(), wantCol = s.pageCursorCol();

    struct Step {
        int rows, cols;
        int top, left;  // terminal rows above and columns left of the page
    };
    for (const Step& step :
         {Step{40, 120, 7, 20}, Step{25, 80, 0, 0}, Step{60, 200, 17, 60}, Step{30, 61, 2, 10}}) {
        SCOPED_TRACE(std::to_string(step.cols) + "x" + std::to_string(step.rows));
        s.resize(step.rows, step.cols);
        ASSERT_EQ(s.pageTop(), step.top);
        ASSERT_EQ(s.pageLeft(), step.left);
        EXPECT_TRUE(run.shows(c.texts)) << s.dump();
        EXPECT_TRUE(s.waitFor([&] { return run.margin().empty(); })) << run.margin() << "\n" << s.dump();
        // The cursor, where the page shows it, at its cell in the centred page.
        EXPECT_EQ(s.cursorVisible(), cursor);
        if (cursor) {
            EXPECT_TRUE(s.waitFor([&] {
                return s.pageCursorRow() == wantRow && s.pageCursorCol() == wantCol;
            })) << s.dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, testing::ValuesIn(PAGES),
                         [](const auto& info) { return std::string(info.param.name); });

// zembrak and vorlith put the page at the same place: choosing the game makes the
// frame of the page stand still.
TEST(Centring, TheHandOverKeepsThePageWhereItIs) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {"./zembrak"}, .workdir = dir.path(), .rows = 40, .cols = 120, .centred = true});
    ASSERT_TRUE(s.waitForPageText(18, 5, "SELECT :")) << s.dump();
    // The menu's box in the page's top rows, at the centred place.
    EXPECT_EQ(s.text(7 + 2, 20 + 2 * 14 - 1), "T") << s.dump();  // page row 2, column 14
    // A key typed while a bell rings goes with the bell: type until the game runs.
    EXPECT_TRUE(s.waitFor(
        [&] {
            if (s.pageText(23, 29, 10) == "Esc = MENU") return true;
            s.send("2");
            return false;
        },
        20s))
        << s.dump();
    EXPECT_TRUE(s.waitForPageText(19, 2, "F1 = HELP")) << s.dump();
    EXPECT_EQ(s.text(7 + 19, 20 + 2 * 2 - 1), "F") << s.dump();  // page row 19, column 2
    // Nothing of the game outside the page.
    for (int row = 1; row <= 7; ++row) EXPECT_EQ(s.rowText(row), std::string(120, ' ')) << row;
}

}  // namespace
