// F4 in the window: the one square that the solution's next move slides blinks
// in the window's pixels (its colour, then black, then its colour again, the rest
// of the board as it was), and a press on it plays it like any press in line
// with the hole.
#include <gtest/gtest.h>

#include <string>

#include "pixels/geometry.h"
#include "puzzle/solver.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using fixtures::Board;
using fixtures::MENU_SCREEN;
using fixtures::playingScreen;
using wt::Picture;

constexpr wt::CursorCell MENU_CURSOR{18, 13};

// The window pixel in the middle of a page cell (counted from 1), at the window's size.
std::string pressAt(const Picture& p, int row, int col) {
    const px::Scaler sc(p.width, p.height);
    const px::Rect r = sc.windowRectOf(px::CellRect{row - 1, col - 1, row, col});
    return "press " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
}

// The cell (1-25) whose square the solver's first move slides into the hole.
int firstMovedCell(const Board& board) {
    puzzle::SolverInput in;
    in.side = 5;
    in.hole = board.hole - 1;
    for (int k = 0; k < 25; ++k) {
        in.colors[k] = board.colors[k];
        in.picture[k] = fixtures::PICTURE[k];
    }
    const puzzle::Solution way = puzzle::solve(in);
    if (way.moves.empty()) return 0;
    puzzle::SolverInput after = in;
    puzzle::applyMove(after, way.moves.front());
    return after.hole + 1;
}

// Every square but k shows its colour and the hole is black.
bool othersSteady(const Picture& p, const Board& board, int k) {
    for (int c = 1; c <= 25; ++c) {
        if (c == k) continue;
        const int want = c == board.hole ? 0 : board.colors[c - 1];
        if (wt::cellPixel(p, fixtures::cellRow(c), fixtures::cellCol(c)) != wt::cga(want)) return false;
    }
    return true;
}

TEST(WindowHints, F4BlinksTheNextSquareOfTheWayHomeAndAPressOnItPlaysIt) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    wt::WindowSession window({.workdir = dir.path()});
    ASSERT_TRUE(window.waitFor(
        [&](const Picture& p) { return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR).empty(); }));
    window.command("text 2");
    Board board;
    const auto playing = [&](const std::string& count) {
        return window.waitFor(
            [&](const Picture& p) { return wt::mismatches(p, playingScreen(board, count)).empty(); });
    };
    ASSERT_TRUE(playing("   0")) << wt::mismatches(window.last(), playingScreen(board, "   0"));

    const int k = firstMovedCell(board);
    ASSERT_NE(k, 0);
    const int row = fixtures::cellRow(k), col = fixtures::cellCol(k);
    const std::uint32_t color = wt::cga(board.colors[k - 1]), black = wt::cga(0);
    window.command("key - F4");
    // Off, then on again: it blinks, and nothing else on the board changes.
    EXPECT_TRUE(window.waitFor([&](const Picture& p) {
        return wt::cellPixel(p, row, col) == black && othersSteady(p, board, k);
    })) << "the square at cell "
        << k << " never went dark";
    EXPECT_TRUE(window.waitFor([&](const Picture& p) {
        return wt::cellPixel(p, row, col) == color && othersSteady(p, board, k);
    })) << "the square at cell "
        << k << " never came back";
    EXPECT_TRUE(window.waitFor([&](const Picture& p) { return wt::cellPixel(p, row, col) == black; }))
        << "the square at cell " << k << " went dark only once";

    // The press plays the blinking square's move: it slides into the hole, counted.
    window.command(pressAt(window.last(), row, col));
    const std::string directions[] = {"up", "down", "left", "right"};
    bool slid = false;
    for (const std::string& d : directions) {
        Board b = board;
        if (b.slide(d) && b.hole == k) {
            board = b;
            slid = true;
        }
    }
    ASSERT_TRUE(slid) << "cell " << k << " is not beside the hole";
    EXPECT_TRUE(playing("   1")) << wt::mismatches(window.last(), playingScreen(board, "   1"));
}

}  // namespace
