// Tile moves. The board lives on PLAY_PAGE: a move reads the source square and the
// hole back from the screen and writes them again, and the hidden cursor stands one
// column right of the hole.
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
    switch (direction) {
    case 'P':  // down: the square above the hole
        refused = r < gridTop + 2;
        sourceRow = r - 2;
        break;
    case 'H':  // up: the square below
        refused = r > 14;
        sourceRow = r + 2;
        break;
    case 'M':  // right: the square to the left
        refused = c < 20;
        sourceCol = c - 3;
        break;
    case 'K':  // left: the square to the right
        refused = c > 24;
        sourceCol = c + 1;
        break;
    default:
        return false;
    }
    if (refused) {
        con.playTone(2500, 3);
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
    con.printText(con.chr(sourceChar));
    con.setCursor(sourceRow, sourceCol);
    con.setColors(holeAttr);
    con.printText(con.chr(holeChar));  // the cursor now marks the new hole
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
