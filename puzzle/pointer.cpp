// Pointer presses on the playing page. The legends are buttons; a swipe anywhere
// is the arrow of its direction; a press in the pitch of a square in the hole's
// row or column (pitch.h) slides that square and every one between it and the
// hole one place toward the hole, the nearest first, each an accepted move.
#include <cstdlib>
#include <string>

#include "console/textspan.h"
#include "puzzle/game.h"
#include "puzzle/legends.h"
#include "puzzle/pitch.h"

namespace puzzle {

namespace {

// The board cell (1 to kind.cells()) whose square covers page cell row, col; 0 when none does.
int cellAt(const PuzzleKind& kind, int row, int col) {
    for (int k = 1; k <= kind.cells(); ++k) {
        const int top = kind.cellRow(k);
        const int left = kind.cellCol(k);
        if (row >= top && row < top + kind.squareSize && col >= left && col < left + kind.squareSize)
            return k;
    }
    return 0;
}

}  // namespace

std::string Game::keyOfPress(const con::Press& press) const {
    // Wherever it began, on the board, the black or a legend: a thumb need not aim.
    if (press.isSwipe()) return std::string{'\0', static_cast<char>(press.swipe)};
    for (const Legend& legend : LEGENDS)
        if (con::spanOf(legend.row, legend.col, legend.text).contains(press)) return *legend.key;
    return {};
}

// The hole is the cell left of the hidden cursor, as for the arrows. A press on
// the hole's pitch, on a square in neither of its lines or off every pitch is
// refused as an arrow off the board is.
void Game::pressBoard(const con::Press& press) {
    const int pressed = squareOfPress(kind, press);
    const int hole = cellAt(kind, con.cursorRow(), con.cursorCol() - 1);
    if (pressed == 0 || hole == 0 || pressed == hole) {
        refuseMove();
        return;
    }
    const int pressedRow = (pressed - 1) / kind.side, pressedCol = (pressed - 1) % kind.side;
    const int holeRow = (hole - 1) / kind.side, holeCol = (hole - 1) % kind.side;
    char direction = 0;  // the arrow that brings the square next to the hole into it
    int squares = 0;
    if (pressedRow == holeRow) {
        direction = pressedCol < holeCol ? 'M' : 'K';
        squares = std::abs(pressedCol - holeCol);
    } else if (pressedCol == holeCol) {
        direction = pressedRow < holeRow ? 'P' : 'H';
        squares = std::abs(pressedRow - holeRow);
    } else {
        refuseMove();
        return;
    }
    for (int n = 0; n < squares; ++n)
        if (!playMove(direction)) return;
}

}  // namespace puzzle
