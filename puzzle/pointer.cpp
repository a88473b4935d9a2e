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

std::string Game::keyOfPress(const con::Press& press) const {
    // Wherever it began, on the board, the black or a legend: a thumb need not aim.
    if (press.isSwipe()) return std::string{'\0', static_cast<char>(press.swipe)};
    for (const Legend& legend : LEGENDS)
        if (con::spanOf(legend.row, legend.col, legend.text).contains(press)) return *legend.key;
    return {};
}

// A press on the hole's pitch, on a square in neither of its lines or off every
// pitch is refused as an arrow off the board is.
void Game::pressBoard(const con::Press& press) {
    const int pressed = squareOfPress(kind, press) - 1;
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
