// Hints. F4 makes the square that the next move of a short way home slides blink,
// until the next key; nothing moves, nothing is counted and the clock runs on. The
// way is planned once and followed while the player follows it; a board off the
// plan is planned afresh. A game in which a hint was shown sets no record. The
// picture page says how far the board still is from the picture, which is no hint.
#include <span>
#include <string>

#include "puzzle/game.h"
#include "puzzle/solver.h"

namespace puzzle {

namespace {

// The same squares' colours and the same hole.
bool sameBoard(const SolverInput& a, const SolverInput& b) {
    if (a.side != b.side || a.hole != b.hole) return false;
    for (int k = 0; k < a.side * a.side; ++k)
        if (k != a.hole && a.colors[k] != b.colors[k]) return false;
    return true;
}

}  // namespace

// The board as the moves left it, with the finished picture's colours.
SolverInput Game::boardNow() const {
    return solverInputOf(
        board, std::span<const int>(targetColors).subspan(1, static_cast<std::size_t>(kind.cells())));
}

void Game::showHint() {
    const SolverInput now = boardNow();
    std::size_t next = hintPlan.size();
    for (std::size_t i = 0; i < hintPlan.size(); ++i)
        if (sameBoard(hintPlan[i], now)) next = i;
    if (next == hintPlan.size()) {
        const Solution way = solve(now);
        hintPlan.clear();
        hintMoves.clear();
        if (!way.solvable || way.moves.empty()) {
            refuseMove();  // nothing to show: solved already, or no way home
            return;
        }
        hintMoves = way.moves;
        SolverInput board = now;
        for (const std::uint8_t arrow : hintMoves) {
            hintPlan.push_back(board);
            applyMove(board, arrow);
        }
        next = 0;
    }

    // The square that slides into the hole, which is where the arrow comes from.
    SolverInput after = now;
    applyMove(after, hintMoves[next]);
    const int k = after.hole + 1;
    helped = true;
    const SavedCursor hole(con);
    hintRow = kind.cellRow(k);
    hintCol = kind.cellCol(k);
    hintAttr = con.attrAt(hintRow, hintCol);
    hintGlyph = con.charAt(hintRow, hintCol);
    con.setCursor(hintRow, hintCol);
    con.setColors(hintAttr % 16 + 16);  // the square's colour, blinking, on black
    paintSquare(hintRow, hintCol, con.chr(hintGlyph));
    hole.restore();
    con.setColors(2, 0);
}

void Game::endHint() {
    if (hintRow == 0) return;
    const SavedCursor hole(con);
    con.setCursor(hintRow, hintCol);
    con.setColors(hintAttr);
    paintSquare(hintRow, hintCol, con.chr(hintGlyph));
    hole.restore();
    con.setColors(2, 0);
    hintRow = hintCol = 0;
}

// "N moves to go" where the distance is exact (the small board), "at least N
// moves to go" where only a bound is (the large one); nothing for a board that
// cannot be solved.
std::string Game::movesToGoText() const {
    const int n = movesToGoBound(boardNow());
    if (n < 0) return {};
    const std::string count = std::to_string(n) + (n == 1 ? " move to go" : " moves to go");
    return kind.side == 3 ? count : "at least " + count;
}

// On PICTURE_PAGE's free row, centred, while PLAY_PAGE is still on view; the
// picture page is shown next.
void Game::drawMovesToGo() {
    const std::string text = movesToGoText();
    std::string line(con::COLS, ' ');
    line.replace((line.size() - text.size()) / 2, text.size(), text);
    con.selectPages(PICTURE_PAGE, PLAY_PAGE);
    con.setColors(2, 0);
    con.setCursor(MOVES_TO_GO_ROW, 1);
    con.printText(line);
}

}  // namespace puzzle
