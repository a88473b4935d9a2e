// Pointer presses on the playing page. The legends are buttons; a swipe that
// begins over the board is the arrow of its direction; a press on a square in
// the hole's row or column slides that square and every one between it and the
// hole one place toward the hole, the nearest first, each an accepted move.
#include <cstdlib>
#include <string>

#include "console/textspan.h"
#include "puzzle/game.h"
#include "puzzle/legends.h"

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
    if (press.isSwipe()) {
        // The board with its frame: from the frame's top left to one cell past the last square.
        const bool overBoard = press.row >= gridTop && press.row <= kind.lastRow() + kind.squareSize &&
                               press.col >= gridLeft && press.col <= kind.lastCol() + kind.squareSize;
        return overBoard ? std::string{'\0', static_cast<char>(press.swipe)} : std::string{};
    }
    for (const Legend& legend : LEGENDS)
        if (con::spanOf(legend.row, legend.col, legend.text).contains(press)) return *legend.key;
    return {};
}

// A press on the hole, on a square in neither of its lines or off the squares is
// refused as an arrow off the board is.
void Game::pressBoard(const con::Press& press) {
    const int pressed = cellAt(kind, press.row, press.col) - 1;
    const int hole = board.hole();
    if (pressed < 0 || pressed == hole) {
        refuseMove();
        return;
    }
    const int side = board.side();
    const int pressedRow = pressed / side, pressedCol = pressed % side;
    const int holeRow = hole / side, holeCol = hole % side;
    Direction direction = 0;  // the arrow that brings the square next to the hole into it
    int squares = 0;
    if (pressedRow == holeRow) {
        direction = pressedCol < holeCol ? con::SCAN_RIGHT : con::SCAN_LEFT;
        squares = std::abs(pressedCol - holeCol);
    } else if (pressedCol == holeCol) {
        direction = pressedRow < holeRow ? con::SCAN_DOWN : con::SCAN_UP;
        squares = std::abs(pressedRow - holeRow);
    } else {
        refuseMove();
        return;
    }
    for (int n = 0; n < squares; ++n)
        if (!playMove(direction)) return;
}

}  // namespace puzzle
