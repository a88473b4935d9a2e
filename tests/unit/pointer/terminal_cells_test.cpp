// Presses through the terminal: a reported terminal cell becomes the page cell
// drawn there, through the doubling at 80 columns and the centring in a larger
// terminal, so the legends, the menu's lines and the verdict's texts are hit on
// every terminal cell they are drawn on, and not beside them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "largepuzzle/largepuzzle.h"
#include "menu/menu.h"
#include "puzzle/game.h"
#include "terminal/renderer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace {

struct Size {
    int rows, cols;
};
const Size SIZES[] = {{25, 40}, {24, 80}, {25, 80}, {30, 100}, {43, 132}, {31, 61}, {24, 79}};

con::Renderer rendererOf(Size s) {
    return con::Renderer(con::TermCaps::builtinXterm(), con::ColorMode::Direct, s.rows, s.cols);
}

// Every terminal cell is the page cell whose drawing covers it, or nothing in the margin.
TEST(TerminalCells, EachTerminalCellIsThePageCellDrawnOnIt) {
    for (const Size s : SIZES) {
        SCOPED_TRACE(std::to_string(s.cols) + " x " + std::to_string(s.rows));
        const con::Renderer r = rendererOf(s);
        int pageCells = 0;
        for (int row = 1; row <= s.rows; ++row)
            for (int col = 1; col <= s.cols; ++col) {
                const auto press = r.pressAt(row, col);
                if (!press) continue;
                ++pageCells;
                EXPECT_EQ(r.terminalRow(press->row), row);
                EXPECT_GE(col, r.terminalColumn(press->col));
                EXPECT_LT(col, r.terminalColumn(press->col) + r.cellWidth());
                EXPECT_FALSE(press->isSwipe());
            }
        EXPECT_EQ(pageCells, r.visibleRows() * con::COLS * r.cellWidth()) << "the whole page, nothing more";
    }
    EXPECT_FALSE(rendererOf({23, 80}).pressAt(1, 1)) << "too small to show the page: no presses";
    EXPECT_FALSE(rendererOf({30, 39}).pressAt(10, 10));
}

// A hit area of the page, and what the program makes of a press there.
struct Area {
    std::string name;
    int row, col, length;                                    // as drawn on the page
    std::function<std::string(const con::Press&)> actionAt;  // "" for nothing
    std::string action;
    bool twoRows = false;  // "F10 = RESET RECORDS" is one button on two rows
};

struct HitAreasTest : ::testing::Test {
    fake::FakePlatform fp;
    support::ScratchDir dir;
    con::Console console{fp.platform(), dir.path()};
    puzzle::Game game{console, largepuzzle::LARGE_PUZZLE};

    std::vector<Area> areas() {
        const auto legend = [this](const con::Press& p) { return game.keyOfPress(p); };
        const auto verdict = [this](const con::Press& p) { return game.choiceKeyAt(p); };
        const auto menuChoice = [](const con::Press& p) {
            const long c = menu::choiceAt(p);
            return c == 0 ? std::string() : std::to_string(c);
        };
        return {
            {"F1 = HELP", 19, 2, 9, legend, puzzle::KEY_HELP},
            {"F2 = PEEK", 20, 29, 9, legend, puzzle::KEY_PEEK},
            {"F9 = TIME-OUT", 21, 2, 13, legend, puzzle::KEY_TIMEOUT},
            {"F10 = RESET", 23, 1, 11, legend, puzzle::KEY_RESET, true},
            {"RECORDS", 24, 7, 7, legend, puzzle::KEY_RESET, true},
            {"Esc = MENU", 23, 29, 10, legend, puzzle::KEY_ESC},
            {"1..SMALL PUZZLE", 10, 13, 15, menuChoice, "1"},
            {"2..LARGE PUZZLE", 12, 13, 15, menuChoice, "2"},
            {"3..QUIT", 14, 13, 7, menuChoice, "3"},
            {"Esc for MENU", 22, 15, 12, verdict, puzzle::KEY_ESC},
            {"RETURN key to PLAY AGAIN ", 23, 8, 25, verdict, puzzle::KEY_RETURN},
        };
    }
};

TEST_F(HitAreasTest, EveryTerminalCellOfATextActsAndTheCellsBesideItDoNot) {
    for (const Size s : SIZES) {
        const con::Renderer r = rendererOf(s);
        for (const Area& a : areas()) {
            SCOPED_TRACE(a.name + " at " + std::to_string(s.cols) + " x " + std::to_string(s.rows));
            if (a.row > r.visibleRows()) continue;  // row 24 is shown, row 25 of a 24-row terminal is not
            const int row = r.terminalRow(a.row);
            const int first = r.terminalColumn(a.col);
            const int last = r.terminalColumn(a.col + a.length - 1) + r.cellWidth() - 1;
            for (int col = first; col <= last; ++col) {
                const auto press = r.pressAt(row, col);
                ASSERT_TRUE(press) << "column " << col;
                EXPECT_EQ(a.actionAt(*press), a.action) << "column " << col;
            }
            for (const int col : {first - 1, last + 1}) {
                const auto press = r.pressAt(row, col);
                if (press) {
                    EXPECT_NE(a.actionAt(*press), a.action) << "beside it, column " << col;
                }
            }
            for (const int other : {row - 1, row + 1}) {
                if (a.twoRows) continue;
                const auto press = r.pressAt(other, first);
                if (press) {
                    EXPECT_NE(a.actionAt(*press), a.action) << "above or below it, row " << other;
                }
            }
        }
    }
}

}  // namespace
