// The 25 cells of vorlith's board as the terminal shows them, against the board
// the test expects: each square a full block in its colour, the hole a block in
// black on black (each maybe drawn as a blank in its colour, fixtures.h).
#pragma once

#include <string>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace fixtures {

// One line per cell that differs; empty when the board is as expected.
inline std::string boardMismatches(const e2e::Session& s, const Board& board) {
    std::string out;
    for (int k = 1; k <= 25; ++k) {
        const int row = cellRow(k), col = cellCol(k);
        const int want = k == board.hole ? 0 : board.colors[k - 1];
        if (solidColor(s, row, col) != want)
            out += "cell " + std::to_string(k) + ": want █ " + std::to_string(want) + ", got \"" +
                   s.pageText(row, col) + "\" " + std::to_string(s.pageFg(row, col)) + " on " +
                   std::to_string(s.pageBg(row, col)) + "\n";
    }
    return out;
}

}  // namespace fixtures
