/*
 * Reads the emulated screen in page coordinates, translating each position to the terminal's and
 * each colour to its nearest CGA number.
 */
#include "bench/replay.h"

namespace bench {

std::string Replay::pageText(int row, int col, int count) const {
    std::string s;
    // Reading stops at column 40, so a longer request returns fewer cells.
    for (int c = col; c < col + count && c <= 40; ++c) s += screen_.text(terminalRow(row), column(c));
    return s;
}

int Replay::pageFg(int row, int col) const {
    return e2e::nearestCga(screen_.fg(terminalRow(row), column(col)));
}
int Replay::pageBg(int row, int col) const {
    return e2e::nearestCga(screen_.bg(terminalRow(row), column(col)));
}

int Replay::pageSolid(int row, int col) const {
    const std::string glyph = pageText(row, col);
    if (glyph == "█") return pageFg(row, col);
    if (glyph == " ") return pageBg(row, col);
    return -1;
}

}  // namespace bench
