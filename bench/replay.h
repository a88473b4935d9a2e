// The program's output played back chunk by chunk on a terminal emulator, so a
// measurement can tell after which chunk (and so at what time) the screen first
// showed something, however quickly the next screen followed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/ptyharness.h"
#include "tests/support/vtscreen.h"

namespace bench {

class Replay {
public:
    Replay(int rows, int cols) : screen_(rows, cols) {}

    void feed(const e2e::OutputChunk& chunk) { screen_.feed(chunk.bytes); }

    // The page as the programs lay it out (see tests/support/ptyharness.h): cell c of the page is
    // terminal column 2c-1 on 80 columns or more, column c below that, and the page
    // stands in the middle of a terminal larger than it.
    std::string pageText(int row, int col, int count = 1) const;
    int pageFg(int row, int col) const;
    int pageBg(int row, int col) const;
    // The colour the cell shows all over: a full block's foreground, or a blank's
    // background (a steady block is drawn so); -1 for any other glyph.
    int pageSolid(int row, int col) const;

private:
    int width() const { return screen_.cols() >= 80 ? 80 : 40; }
    int top() const { return screen_.rows() > 25 ? (screen_.rows() - 25) / 2 : 0; }
    int left() const { return screen_.cols() > width() ? (screen_.cols() - width()) / 2 : 0; }
    int terminalRow(int r) const { return top() + r; }
    int column(int col) const { return left() + (screen_.cols() >= 80 ? 2 * col - 1 : col); }
    e2e::VtScreen screen_;
};

}  // namespace bench
