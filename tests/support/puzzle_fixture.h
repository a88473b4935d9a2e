// A whole vorlith on the fake platform, in a fresh temporary game directory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "largepuzzle/largepuzzle.h"
#include "puzzle/game.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace puzzle::testing {

using largepuzzle::LARGE_PUZZLE;

// The large puzzle's board geometry, as the tests expect it: cell k (1-25), in
// board row i and column j (1-5), lies at page row 5 + 2i and column 15 + 2j.
inline constexpr int cellRow(int k) {
    return 7 + 2 * ((k - 1) / 5);
}
inline constexpr int cellCol(int k) {
    return 17 + 2 * ((k - 1) % 5);
}

// One square of a pattern record: its character and colour code.
struct Square {
    unsigned char ch = 219;
    unsigned char color = 1;
};

// A 50-byte record from 25 squares.
inline std::string makeRecord(const std::vector<Square>& squares) {
    std::string r;
    for (const Square& s : squares) {
        r += static_cast<char>(s.ch);
        r += static_cast<char>(s.color);
    }
    return r;
}

// 25 full blocks in the given colours.
inline std::string recordOfColors(const std::vector<int>& colors) {
    std::vector<Square> squares;
    for (int c : colors) squares.push_back({219, static_cast<unsigned char>(c)});
    return makeRecord(squares);
}

// Records joined with CR LF line ends.
inline std::string patternFile(const std::vector<std::string>& records) {
    std::string f;
    for (const std::string& r : records) f += r + "\r\n";
    return f;
}

// The board a test drew on the playing page, square by square as the page shows
// it, for handing to the game; the hole where the hidden cursor stands right of
// the top left of a cell, the bottom right cell when it stands anywhere else.
inline Board boardOnPage(const con::TextConsole& screen, const PuzzleKind& kind) {
    Board board(kind.side);
    for (int cell = 0; cell < board.cellCount(); ++cell) {
        const con::Cell c = screen.cell(PLAY_PAGE, kind.cellRow(cell + 1), kind.cellCol(cell + 1));
        board.put(cell, puzzle::Square{c.ch, c.attr});
        if (screen.cursorRow() == kind.cellRow(cell + 1) && screen.cursorCol() == kind.cellCol(cell + 1) + 1)
            board.setHole(cell);
    }
    return board;
}

struct PuzzleFixture : ::testing::Test {
    support::ScratchDir dir;
    fake::FakePlatform fp;
    std::unique_ptr<con::Console> console;
    std::unique_ptr<Game> game;

    PuzzleFixture() { reset(); }

    // A fresh console and game over the same directory and fake platform.
    void reset() {
        console = std::make_unique<con::Console>(fp.platform(), dir.path());
        game = std::make_unique<Game>(*console, LARGE_PUZZLE);
    }

    // The same pattern file under all seven names, so any random choice finds it.
    void writePatterns(const std::string& bytes) {
        for (int n = 1; n <= 7; ++n) dir.write("bigclr" + std::to_string(n) + ".dat", bytes);
    }

    // Runs the game from start-up until it replaces itself, ends, or runs out of keys.
    // Returns what stopped it: "zembrak"/"vorlith" (replaced), "end", or "keys".
    std::string run() {
        return fake::stoppedBy([&] { game->startUp(); });
    }

    con::TextConsole& screen() { return console->screen(); }
    int attr(int page, int row, int col) { return screen().cell(page, row, col).attr; }
    int ch(int page, int row, int col) { return screen().cell(page, row, col).ch; }
};

}  // namespace puzzle::testing
