// The 25 cells of vorlith's board as the terminal shows them, against the board
// the test expects: each square a full block in its colour, the hole a block in
// black on black.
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
        const int want = k == board.hole ? 0 : board.colours[k - 1];
        const std::string glyph = s.pageText(row, col);
        const int fg = s.pageFg(row, col), bg = s.pageBg(row, col);
        if (glyph != "█" || fg != want || bg != 0)
            out += "cell " + std::to_string(k) + ": want █ " + std::to_string(want) + " on 0, got \"" + glyph +
                   "\" " + std::to_string(fg) + " on " + std::to_string(bg) + "\n";
    }
    return out;
}

}  // namespace fixtures
