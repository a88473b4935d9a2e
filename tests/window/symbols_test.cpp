// Symbols (F3) in the window: every square of the board and of the miniature
// shows its colour's symbol, glyph pixel by glyph pixel, in black or white on the
// colour as background, the hole as it was; F3 again gives the faithful page back;
// and the choice, stored in the settings file, holds for the next game from the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/aids.h"
#include "console/cp437.h"
#include "console/settings.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using fixtures::Board;
using fixtures::MENU_SCREEN;
using fixtures::playingScreen;
using fixtures::Span;
using wt::Picture;

constexpr wt::CursorCell MENU_CURSOR{18, 13};

// The symbol of colour 1-15 as a span: the glyph in its ink on the colour.
Span symbolAt(int row, int col, int color) {
    const std::string glyph = con::cp437ToUtf8(std::string(1, static_cast<char>(con::SYMBOLS[color])));
    return {row, col, glyph, con::symbolInk(color), color};
}

// The playing page with symbols: the board's squares and the miniature's.
std::vector<Span> symbolScreen(const Board& board) {
    std::vector<Span> s = playingScreen(board, "   0");
    for (int k = 1; k <= 24; ++k)
        s.push_back(symbolAt(3 + (k - 1) / 5, 33 + (k - 1) % 5, fixtures::PICTURE[k - 1]));
    for (int k = 1; k <= 25; ++k)
        if (k != board.hole)
            s.push_back(symbolAt(fixtures::cellRow(k), fixtures::cellCol(k), board.colors[k - 1]));
    return s;
}

TEST(WindowSymbols, F3ShowsEachSquaresSymbolOnItsColourAndIsRememberedForTheNextGame) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {});
    const std::string config = dir.path() + "/config";
    wt::WindowSession window({.workdir = dir.path(), .env = {{"XDG_CONFIG_HOME", config}}});
    const auto shows = [&](const std::vector<Span>& spans) {
        return window.waitFor([&](const Picture& p) { return wt::mismatches(p, spans).empty(); });
    };
    ASSERT_TRUE(window.waitFor(
        [&](const Picture& p) { return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR).empty(); }));
    window.command("text 2");
    const Board board{};
    ASSERT_TRUE(shows(playingScreen(board, "   0")))
        << wt::mismatches(window.last(), playingScreen(board, "   0"));

    window.command("key - F3");
    EXPECT_TRUE(shows(symbolScreen(board))) << wt::mismatches(window.last(), symbolScreen(board));
    window.command("key - F3");
    EXPECT_TRUE(shows(playingScreen(board, "   0")))
        << wt::mismatches(window.last(), playingScreen(board, "   0"));
    window.command("key - F3");
    ASSERT_TRUE(shows(symbolScreen(board))) << wt::mismatches(window.last(), symbolScreen(board));

    // Stored, and shown again in the next game the menu starts.
    EXPECT_TRUE(con::parseSettings(dir.read("config/tesselmoravine/settings")).symbols);
    window.command("key - Escape");
    ASSERT_TRUE(window.waitFor(
        [&](const Picture& p) { return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR).empty(); }));
    window.command("text 2");
    EXPECT_TRUE(shows(symbolScreen(board))) << wt::mismatches(window.last(), symbolScreen(board));
}

}  // namespace
