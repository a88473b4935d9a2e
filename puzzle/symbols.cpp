// Symbols on the squares (F3): the puzzle only says where its squares stand, on
// the board, in the miniature and on the picture page; the console draws the
// symbol of each square's colour there while the player has them on. The cells
// themselves stay as they are, so moves and the win test never see a symbol.
#include "puzzle/game.h"

namespace puzzle {

// The middle cell of a square's block carries the symbol (the block's only cell on
// the large board).
void Game::markSquares() {
    const int middle = kind.squareSize / 2;
    for (const int page : {PICTURE_PAGE, PLAY_PAGE}) {  // PLAY_PAGE last: it stays active
        con.selectPages(page, con.screen().visiblePage());
        for (int k = 1; k <= kind.cells(); ++k)
            con.markSquare(kind.cellRow(k) + middle, kind.cellCol(k) + middle);
    }
    for (int k = 1; k <= kind.cells(); ++k) con.markSquare(kind.miniatureRow(k), kind.miniatureCol(k));
}

}  // namespace puzzle
