// Tile moves. The board slides; PLAY_PAGE is drawn again where it changed: the
// square at the old hole, the hole at the square's cell, which leaves the hidden
// cursor one column right of the hole (of the top left cell of the hole's block).
#include "puzzle/game.h"

namespace puzzle {

bool Game::moveSquare(Direction direction) {
    if (!isDirection(direction)) return false;
    const int source = board.sourceOf(direction);
    if (source < 0) {
        refuseMove();
        return false;
    }

    // The up arrow keeps only the foreground bits, so a blinking square stops blinking;
    // the other directions hand a blinking attribute to setColors, which refuses it.
    const int hole = board.hole();
    Square moving = board.at(source);
    if (direction == con::SCAN_UP) moving.attr %= 16;
    const Square gap = board.at(hole);
    board.slide(direction);
    board.put(hole, moving);

    const int holeRow = kind.cellRow(hole + 1), holeCol = kind.cellCol(hole + 1);
    const int sourceRow = kind.cellRow(source + 1), sourceCol = kind.cellCol(source + 1);
    con.setCursor(holeRow, holeCol);
    con.setColors(moving.attr);
    paintSquare(holeRow, holeCol, con.chr(moving.glyph));
    con.setCursor(sourceRow, sourceCol);
    con.setColors(gap.attr);
    paintSquare(sourceRow, sourceCol, con.chr(gap.glyph));  // the cursor now marks the new hole
    return true;
}

void Game::refuseMove() {
    con.playTone(2500, 3);
}

bool Game::playMove(Direction direction) {
    if (!moveSquare(direction)) return false;  // refused: not counted, not tested
    countMove();
    testForWin();  // a solved board never comes back here
    con.playTone(50, 2);
    return true;
}

void Game::countMove() {
    ++moveCount;
    con.setColors(4, 0);
    const SavedCursor hole(con);
    con.setCursor(22, 20);
    con.printLine(con::TextConsole::formatNumber(moveCount, 4));  // "%10000" once too wide
    hole.restore();
    con.setColors(2, 0);
}

}  // namespace puzzle
