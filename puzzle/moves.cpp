// Tile moves. The board lives on PLAY_PAGE: a move reads the source square and the
// hole back from the screen and writes them again, and the hidden cursor stands one
// column right of the hole (of the top left cell of the hole's block).
#include "puzzle/game.h"

namespace puzzle {

bool Game::moveSquare(char direction) {
    const int r = con.cursorRow();
    const int c = con.cursorCol();
    const int holeRow = r;
    const int holeCol = c - 1;

    // The arrow names the way the square travels, so it comes from the opposite side.
    bool refused = false;
    int sourceRow = r;
    int sourceCol = c - 1;
    const int step = kind.pitch;
    switch (direction) {
        case 'P':  // down: the square above the hole
            refused = r < gridTop + step;
            sourceRow = r - step;
            break;
        case 'H':  // up: the square below
            refused = r > kind.lastRow() - 1;
            sourceRow = r + step;
            break;
        case 'M':  // right: the square to the left
            refused = c < PuzzleKind::FIRST_COL + step + 1;
            sourceCol = c - 1 - step;
            break;
        case 'K':  // left: the square to the right
            refused = c > kind.lastCol() - 1;
            sourceCol = c - 1 + step;
            break;
        default:
            return false;
    }
    if (refused) {
        refuseMove();
        return false;
    }

    // The up arrow keeps only the foreground bits, so a blinking square stops blinking;
    // the other directions hand a blinking attribute to setColors, which refuses it.
    int sourceAttr = con.attrAt(sourceRow, sourceCol);
    if (direction == 'H') sourceAttr %= 16;
    const int holeAttr = con.attrAt(holeRow, holeCol);
    const int sourceChar = con.charAt(sourceRow, sourceCol);
    const int holeChar = con.charAt(holeRow, holeCol);

    con.setCursor(holeRow, holeCol);
    con.setColors(sourceAttr);
    paintSquare(holeRow, holeCol, con.chr(sourceChar));
    con.setCursor(sourceRow, sourceCol);
    con.setColors(holeAttr);
    paintSquare(sourceRow, sourceCol, con.chr(holeChar));  // the cursor now marks the new hole
    return true;
}

void Game::refuseMove() {
    con.playTone(2500, 3);
}

bool Game::playMove(char direction) {
    if (!moveSquare(direction)) return false;  // refused: not counted, not tested
    countMove();
    testForWin();  // a solved board never comes back here
    con.playTone(50, 2);
    return true;
}

void Game::countMove() {
    ++moveCount;
    con.setColors(4, 0);
    savedRow = con.cursorRow();
    savedCol = con.cursorCol();
    con.setCursor(22, 20);
    con.printLine(con::TextConsole::formatNumber(moveCount, 4));  // "%10000" once too wide
    con.setCursor(savedRow, savedCol);
    con.setColors(2, 0);
}

}  // namespace puzzle
